// The list type of the stage's characters (g_StageCharas), for the headers that name it without
// the character's class: a list, so that a character keeps its address while others come and go,
// whose nodes come from the node pool (a full stage holds one in every cell).
//
// The list also finds a character by its stage-unique number. Riders look up what they ride and
// shots their owner every sub-step; a walk over a quarter of a million characters for each of them
// made the play grow with riders (or shots) times characters. Every insertion and removal goes
// through the list's own operations, which keep an index of the numbers in step:
//
// - A character appended is indexed when a look-up (or a removal that needs the index) first comes:
//   its number is given after it was appended (the set-up builds it in its node), and only then read.
// - A number held by more than one character is marked in the index and looked up by the plain walk,
//   so that the first of them in list order is found, as the walk found it.
// - A character whose number changed after it was indexed is met by the look-up of its old number or
//   by its removal, and the index is then made anew before it answers again; a look-up of the new
//   number before that finds nothing. The play never changes a listed character's number once it
//   was given, and no entry ever outlives its character.
#pragma once

#include "common/checked_list.h"
#include "game/play/node_pool.h"

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

class cStageChara;

class cStageCharaList
{
    using cBase = cList<cStageChara, cNodePoolAllocator<cStageChara>>;

public:
    using value_type = cStageChara;
    using reference = cStageChara&;
    using const_reference = const cStageChara&;
    using size_type = std::size_t;
    using iterator = cBase::iterator;
    using const_iterator = cBase::const_iterator;
    using reverse_iterator = cBase::reverse_iterator;
    using const_reverse_iterator = cBase::const_reverse_iterator;

    cStageCharaList();
    ~cStageCharaList();
    cStageCharaList(const cStageCharaList&) = delete;
    cStageCharaList& operator=(const cStageCharaList&) = delete;

    iterator begin() { return m_List.begin(); }
    iterator end() { return m_List.end(); }
    const_iterator begin() const { return m_List.begin(); }
    const_iterator end() const { return m_List.end(); }
    const_iterator cbegin() const { return m_List.cbegin(); }
    const_iterator cend() const { return m_List.cend(); }
    reverse_iterator rbegin() { return m_List.rbegin(); }
    reverse_iterator rend() { return m_List.rend(); }
    const_reverse_iterator rbegin() const { return m_List.rbegin(); }
    const_reverse_iterator rend() const { return m_List.rend(); }

    size_type size() const { return m_List.size(); }
    bool empty() const { return m_List.empty(); }
    int Count() const { return m_List.Count(); }
    cStageChara& front();
    cStageChara& back();
    const cStageChara& front() const;
    const cStageChara& back() const;
    // The character at the position, checked as cList::At checks it.
    cStageChara& At(int nIndex);
    const cStageChara& At(int nIndex) const;

    void push_back(const cStageChara& chara);
    // A default character appended, to be built in its node.
    cStageChara& emplace_back();
    iterator erase(iterator it);
    void clear();
    // Takes out every character the predicate holds for, the others keeping their order.
    template <class Pred> void remove_if(Pred pred)
    {
        for (iterator it = begin(); it != end();)
            it = pred(*it) ? erase(it) : std::next(it);
    }
    // Moves the character at it of the list from to before pos.
    void splice(const_iterator pos, cStageCharaList& from, const_iterator it);

    // The first character in list order with the number, or null: the walk's answer.
    cStageChara* FindById(int nId);
    // Whether more than one character may hold the number (then FindById walks): a caller that
    // wants the first of them that also passes a test of its own walks too.
    bool IdMayRepeat(int nId);

private:
    // A slot of the index: a number and its one character, or the mark that several hold it.
    struct cSlot
    {
        int32_t m_nId = 0;
        uint32_t m_uState = kFree;
        cStageChara* m_pChara = nullptr;
    };
    static constexpr uint32_t kFree = 0;
    static constexpr uint32_t kOne = 1;
    static constexpr uint32_t kRepeated = 2;

    // Indexes the characters appended since the index was last brought up to date (the list's last
    // m_nUnindexed nodes), or makes it anew when it went stale.
    void CatchUp();
    void Rebuild();
    void Grow(size_t nSlots);
    void Insert(cStageChara& chara);
    // Takes the removed character's entry out; a character not found under its number goes stale.
    void Unindex(cStageChara& chara);
    size_t Home(int32_t nId) const;
    cSlot* Probe(int32_t nId);

    cBase m_List;
    std::vector<cSlot> m_Slots; // empty: nothing indexed yet
    size_t m_nUsed = 0;
    int m_nShift = 64;
    // The last nodes of the list that are not indexed yet.
    size_t m_nUnindexed = 0;
    bool m_bStale = false;
};
