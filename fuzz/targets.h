// Every fuzz target, by name: fuzz/targets/<name>.cpp defines it (the ten database lists share
// database_lists.cpp), fuzz/corpus/<name>/ and fuzz/regressions/<name>/ hold its inputs. A new
// reader of outside bytes adds its name here and in fuzz/CMakeLists.txt.
#pragma once

#include <cstddef>
#include <cstdint>

// Keeps the target names in one list that takes a macro as its argument: X is expanded once for
// each name, so the caller decides what the list turns into. The header uses it once itself, to
// declare the functions that FUZZ_TARGET defines, and leaves the list defined so that an includer
// can pass an X of its own. Nothing stands between the entries, so X must bring its own semicolon
// or comma. Each entry but the last ends in a backslash; a name added after run_code needs one on
// the run_code line, or the list ends there.
#define MG_FUZZ_TARGETS(X)                                                                                   \
    X(db_anime_set)                                                                                          \
    X(db_anime)                                                                                              \
    X(db_bmp_chara_exc)                                                                                      \
    X(db_sword_type)                                                                                         \
    X(db_effect)                                                                                             \
    X(db_chara_effect)                                                                                       \
    X(db_scr_effect)                                                                                         \
    X(db_picture)                                                                                            \
    X(db_sound)                                                                                              \
    X(db_bgm)                                                                                                \
    X(system_dat)                                                                                            \
    X(world_map)                                                                                             \
    X(prj_option)                                                                                            \
    X(edit_config)                                                                                           \
    X(gval_info)                                                                                             \
    X(common_palette)                                                                                        \
    X(stage_palette)                                                                                         \
    X(stage_file)                                                                                            \
    X(game_stage)                                                                                            \
    X(ranking)                                                                                               \
    X(save_slot)                                                                                             \
    X(challenge)                                                                                             \
    X(replay)                                                                                                \
    X(option_dat)                                                                                            \
    X(key_config)                                                                                            \
    X(boot_dat)                                                                                              \
    X(window_dat)                                                                                            \
    X(system_ini)                                                                                            \
    X(bmp_image)                                                                                             \
    X(bmp_bitmap)                                                                                            \
    X(wave)                                                                                                  \
    X(midi)                                                                                                  \
    X(ogg)                                                                                                   \
    X(resource)                                                                                              \
    X(run_code)

// The name is pasted into the identifier, so X(ogg) gives int FuzzTarget_ogg(const uint8_t* pData,
// size_t nSize); with its semicolon. The parameter types must stay those of FUZZ_TARGET in
// fuzz_support.h: with others this would declare a different overload, which still compiles, and a
// call through it would fail only at link time.
#define MG_FUZZ_DECLARE(name) int FuzzTarget_##name(const uint8_t* pData, size_t nSize);
// Expands to one prototype per name, with no semicolon here because each expansion carries its
// own. It has to come before the #undef, since the helper macro is looked up where the list is
// used, not where it is defined.
MG_FUZZ_TARGETS(MG_FUZZ_DECLARE)
#undef MG_FUZZ_DECLARE
