// Character and screen effects: the kind names, the speed notes shown under a kind, and the label,
// range and default of each of a kind's five parameters. Kind 0 is no effect; the name and note at
// position i belong to kind i + 1, while the parameter tables start with kind 0, so parameter p of
// kind k is entry 5k + p.
#pragma once

#include "vocab/text_table.h"

inline constexpr int EFFECT_PARAMS_PER_KIND = 5;
inline constexpr int CHARA_EFFECT_KINDS = 17; // kind 0 and kinds 1 to 16
inline constexpr int SCR_EFFECT_KINDS = 14;   // kind 0 and kinds 1 to 13

// Character effects (the database's "キャラエフェクト").
extern const cTextTable g_strCharaEffectName;
inline constexpr const cTextTable& CharaEffectNames = g_strCharaEffectName;
inline constexpr const cTextTable& CharaEffectKindNames = g_strCharaEffectName;
extern const cTextTable g_strCharaEffectNote;
inline constexpr const cTextTable& CharaEffectNotes = g_strCharaEffectNote;
inline constexpr const cTextTable& CharaEffectKindNotes = g_strCharaEffectNote;
extern const cParamTable g_CharaEffectParam;
inline constexpr const cParamTable& CharaEffectParams = g_CharaEffectParam;
inline constexpr const cParamTable& CharaEffectParamLabels = g_CharaEffectParam;

// Screen effects (the database's "画面エフェクト").
extern const cTextTable g_strScrEffectName;
inline constexpr const cTextTable& ScreenEffectNames = g_strScrEffectName;
inline constexpr const cTextTable& ScrEffectKindNames = g_strScrEffectName;
extern const cTextTable g_strScrEffectNote;
inline constexpr const cTextTable& ScreenEffectNotes = g_strScrEffectNote;
inline constexpr const cTextTable& ScrEffectKindNotes = g_strScrEffectNote;
extern const cParamTable g_ScrEffectParam;
inline constexpr const cParamTable& ScreenEffectParams = g_ScrEffectParam;
inline constexpr const cParamTable& ScrEffectParamLabels = g_ScrEffectParam;

// Parameter p (0 to 4) of kind k; an empty item outside the table.
inline const cParamLabel& CharaEffectParam(int nKind, int nParam)
{
    return ParamOfKind(g_CharaEffectParam, EFFECT_PARAMS_PER_KIND, nKind, nParam);
}
inline const cParamLabel& ScrEffectParam(int nKind, int nParam)
{
    return ParamOfKind(g_ScrEffectParam, EFFECT_PARAMS_PER_KIND, nKind, nParam);
}

// The name and note of kind k (1-based); empty for kind 0 and for kinds outside the table.
inline const char* CharaEffectKindName(int nKind)
{
    return nKind >= 1 ? g_strCharaEffectName.At(nKind - 1) : "";
}
inline const char* CharaEffectKindNote(int nKind)
{
    return nKind >= 1 ? g_strCharaEffectNote.At(nKind - 1) : "";
}
inline const char* ScrEffectKindName(int nKind)
{
    return nKind >= 1 ? g_strScrEffectName.At(nKind - 1) : "";
}
inline const char* ScrEffectKindNote(int nKind)
{
    return nKind >= 1 ? g_strScrEffectNote.At(nKind - 1) : "";
}
