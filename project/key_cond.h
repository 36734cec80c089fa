// A key condition of a flow: which of 19 keys must be pressed or released, and for how long a pressed
// key must be held. The game matches it against the player's input history.
#pragma once

#include "common/checked_vector.h"
#include "common/record.h"

// The state a key condition asks of one key.
enum KeyState
{
    KEYSTATE_ANY = 0,      // "--": not tested
    KEYSTATE_PRESSED = 1,  // "押"
    KEYSTATE_RELEASED = 2, // "離"
};

// The 19 key slots, in the order of the key-condition dialog.
enum
{
    KEYCOND_DIR_NEUTRAL,    // "方向キーニュートラル"
    KEYCOND_LEFT,           // "←"
    KEYCOND_RIGHT,          // "→"
    KEYCOND_UP,             // "↑"
    KEYCOND_DOWN,           // "↓"
    KEYCOND_LEFT_UP,        // "←↑"
    KEYCOND_LEFT_DOWN,      // "←↓"
    KEYCOND_RIGHT_UP,       // "→↑"
    KEYCOND_RIGHT_DOWN,     // "→↓"
    KEYCOND_ANY_DIR,        // "方向キーのいずれか"
    KEYCOND_ACTION_NEUTRAL, // "アクションキーニュートラル"
    KEYCOND_Z,
    KEYCOND_X,
    KEYCOND_C,
    KEYCOND_V,
    KEYCOND_A,
    KEYCOND_S,
    KEYCOND_D,
    KEYCOND_F,
    KEYCOND_SLOTS
};

class cKeyCond : public cRecord
{
public:
    cVector<unsigned char> m_vcKey; // KeyState per slot; KEYCOND_SLOTS for every key condition made here
    unsigned char m_bFrontBack;     // right and left mean front and back of the character
    short m_sFrameMin;              // shortest hold of a pressed key in frames (1/60 s)
    short m_sFrameMax;              // longest hold
    unsigned char m_bInfinite;      // "1～∞": no upper limit
    unsigned char m_cJudge;         // 0 all keys, 1 one or more, 2 exactly one

    cKeyCond();
    cKeyCond(const cKeyCond& src);
    cKeyCond& operator=(const cKeyCond& src);
    bool operator==(const cKeyCond& other) const;
    bool operator!=(const cKeyCond& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();
    void Validate() {}
};
