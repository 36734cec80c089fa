// A command: one step of a flow's command list or one entry of an item's command list. A common head
// (time, parallel flag, sound, animation), integer parameters whose count the type fixes, a text, and
// up to four optional parts: movement settings, shot settings, a condition list and a list of flows.
#pragma once

#include "common/checked_vector.h"
#include "common/list_block_allocator.h"
#include "common/record.h"
#include "project/cond.h"
#include "project/move_shot.h"
#include "vocab/command_tables.h"

#include <memory>
#include <string>

class cDatabase;
class cEdFlow;
// A list of flows: a stage read fills one for each of its characters, all of them from shared
// blocks (cListBlockScope).
using cFlowList = cVector<cEdFlow, cListBlockAllocator<cEdFlow>>;
template <> struct cListType<cEdFlow>
{
    using type = cFlowList;
};

// Character command types. Item type t from 2 to 24 is character type t + 15; item type 1 has no
// character twin.
enum CharaCmdType
{
    CMD_NONE = 0,
    CMD_WAIT = 1,           // "ウエイト"
    CMD_STRAIGHT_MOVE = 2,  // "直線移動"
    CMD_GROUND_TURN = 3,    // "地上折り返し移動"
    CMD_CIRCLE_MOVE = 4,    // "円移動"
    CMD_CHARGE_MOVE = 5,    // "突撃移動"
    CMD_GUIDED_MOVE = 6,    // "誘導移動"
    CMD_AVOID_MOVE = 7,     // "画面外回避移動"
    CMD_STOP_MOVE = 8,      // "移動の無効化"
    CMD_TURN = 9,           // "向き変更"
    CMD_JUMP = 10,          // "ジャンプ"
    CMD_SHOT = 11,          // "ショット"
    CMD_SWORD = 12,         // "ソード"
    CMD_SUMMON_BLOCK = 13,  // "ブロック召喚"
    CMD_SUMMON_CHARA = 14,  // "キャラ召喚"
    CMD_SUMMON_ITEM = 15,   // "アイテム召喚"
    CMD_FLOW_OP = 16,       // "フローの操作"
    CMD_STAGE_CLEAR = 17,   // "ステージクリア"
    CMD_GAME_WAIT = 18,     // "ゲームウエイト"
    CMD_MESSAGE = 19,       // "メッセージ"
    CMD_WARP = 20,          // "ワープ"
    CMD_SET_TARGET = 21,    // "ターゲットの設定"
    CMD_STATUS_OP = 22,     // "ステータスの操作"
    CMD_STATUS_OP2 = 23,    // "ステータスの操作2"
    CMD_VANISH = 24,        // "消滅"
    CMD_GET_ITEM = 25,      // "アイテムの取得"
    CMD_GRAPHIC = 26,       // "グラフィックの変更"
    CMD_ANIMESET = 27,      // "基本アニメセットの変更"
    CMD_ANIME = 28,         // "アニメの実行"
    CMD_EFFECT = 29,        // "エフェクトの実行"
    CMD_CHARA_EFFECT = 30,  // "キャラエフェクトの実行"
    CMD_SCREEN_EFFECT = 31, // "画面エフェクトの実行"
    CMD_PICTURE = 32,       // "ピクチャーの表示"
    CMD_SCREEN_COLOR = 33,  // "画面の色を変更"
    CMD_BACKGROUND = 34,    // "背景の変更"
    CMD_SOUND = 35,         // "効果音の再生"
    CMD_BGM = 36,           // "BGMの再生"
    CMD_RUN_CODE = 37,      // "コードの実行"
    CMD_ARRANGE = 38,       // "アレンジ"
    CMD_LOOP = 39,          // "ループ"
    CMD_CHARA_TYPES = 40
};

enum ItemCmdType
{
    ITEMCMD_CHANGE_FLOW = 1, // "フローの変更": no character twin
    ITEMCMD_TYPES = 25
};

// Palette sizes as ValidatePaletteRefs needs them. Palette 0 is the common palette, 1 the stage
// palette being edited; any other value is no palette. The palettes live elsewhere (the editor's
// global palettes), so commands see them only through this view.
class cPaletteContext
{
public:
    virtual ~cPaletteContext() = default;
    virtual int GetBlockCount(int nPalette) const = 0;
    virtual int GetCharaCount(int nPalette) const = 0;
    virtual int GetItemCount(int nPalette) const = 0;
};

class cEdCmd : public cRecord
{
public:
    unsigned char m_cFamily; // eCmdFamily: 0 character command, 1 item command
    unsigned char m_cType;   // CharaCmdType or ItemCmdType by family; 0 no command
    cVector<int> m_vnParam;  // its length is fixed by the type
    std::string m_strText;   // message, stage path or run code
    // The parts are owned by this command alone: copying clones them.
    std::shared_ptr<cEdMove> m_spMove;
    std::shared_ptr<cEdShot> m_spShot;
    short m_sTime;                  // execution time in tenths of a second
    short m_sTimeClone;             // added per clone value
    unsigned char m_bParallel;      // runs alongside the following commands
    short m_sSound;                 // index into the database's sounds, 0 none
    unsigned char m_bMuteOffScreen; // no sound while the user is off screen
    short m_sAnime;                 // index into the database's animations, 0 none
    std::shared_ptr<cCondList> m_spCondList;
    cFlowList m_vFlow; // flows of the item command "フローの変更"

    cEdCmd();
    cEdCmd(const cEdCmd& src);
    cEdCmd& operator=(const cEdCmd& src);
    ~cEdCmd() override;
    bool operator==(const cEdCmd& other) const;
    bool operator!=(const cEdCmd& other) const { return !(*this == other); }

    void RegisterMembers(int nVersion) override;
    void Read(FILE* fp) override;
    void Write(FILE* fp) override;
    void SetDefault();

    // Brings the command in line with the global database: references past their lists, the
    // parameter count of the type, the derived sword time, and the carried flows.
    void Validate();
    void Validate(const cDatabase& db);
    // Repairs references into the block, character and item palettes.
    void ValidatePaletteRefs(const cPaletteContext& palettes);

    // Replace the part with a new one holding its defaults; 1.
    int NewMove();
    int NewShot();
    int NewCondList();
    cEdMove* Move() const { return m_spMove.get(); }
    cEdShot* Shot() const { return m_spShot.get(); }
    cCondList* CondList() const { return m_spCondList.get(); }

    // The type in character numbering (item type t is character type t + 15), or CMD_NONE for a
    // type that has no character twin (item type 1) and for an unknown family.
    int GetCharaType() const;
    // The number of integer parameters of the type; 0 for a type outside its family's table.
    int GetParamCount() const;

    // Brings the command of an old file to today's types and parameters (command_migrate.cpp).
    void MigrateOldVersion(int nVersion);

private:
    void CopyFrom(const cEdCmd& src);
    // A damaged file may lack the part that the type works on; later code never meets a null part.
    void AddMissingParts();
};
