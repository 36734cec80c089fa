# Copies the default project's files into the seed folders of the targets that read them:
#   cmake -DPROJECT_DIR=<default project> -DSEED_DIR=<seed folder> -P copy_seeds.cmake
# Each row: the target, then the files (globs below the project, separated by commas) it starts from.

set(seed_table
    "db_anime_set|default/database/AnimeSet.dat"
    "db_anime|default/database/Anime.dat"
    "db_bmp_chara_exc|default/database/Bmp_CharaExc.dat"
    "db_sword_type|default/database/SwordType.dat"
    "db_effect|default/database/Effect.dat"
    "db_chara_effect|default/database/CharaEffect.dat"
    "db_scr_effect|default/database/ScrEffect.dat"
    "db_picture|default/database/Picture.dat"
    "db_sound|default/database/Sound.dat"
    "db_bgm|default/database/Bgm.dat"
    "system_dat|default/System.dat"
    "world_map|default/WorldMap.dat"
    "prj_option|default/PrjOption.dat"
    "gval_info|default/GValInfo.dat"
    "common_palette|default/CommonPalette.cjorp"
    "stage_file|default/vexa/*.vexa_*"
    "game_stage|default/vexa/*.vexa_*"
    "system_ini|System.ini"
    "bmp_image|bmp/*.bmp,bmp/*/*.bmp,e_bmp/*.bmp"
    "bmp_bitmap|bmp/*.bmp,bmp/*/*.bmp,e_bmp/*.bmp"
    "wave|wave/*.wav"
    "midi|bgm/*.mid"
    "ogg|bgm/*.ogg")

# Pictures above this size slow every run and teach nothing a smaller one does not.
set(max_picture_bytes 70000)

if(NOT IS_DIRECTORY "${PROJECT_DIR}")
  message(FATAL_ERROR "no default project at ${PROJECT_DIR}")
endif()
file(REMOVE_RECURSE "${SEED_DIR}")
foreach(row ${seed_table})
  # A row is "target|glob,glob".
  string(REGEX REPLACE "[|,]" ";" parts "${row}")
  list(POP_FRONT parts name)
  set(count 0)
  foreach(pattern ${parts})
    file(GLOB found "${PROJECT_DIR}/${pattern}")
    foreach(file ${found})
      file(SIZE "${file}" size)
      if(name MATCHES "^bmp_" AND size GREATER max_picture_bytes)
        continue()
      endif()
      file(RELATIVE_PATH rel "${PROJECT_DIR}" "${file}")
      string(REPLACE "/" "_" flat "${rel}")
      file(MAKE_DIRECTORY "${SEED_DIR}/${name}")
      file(COPY_FILE "${file}" "${SEED_DIR}/${name}/${flat}")
      math(EXPR count "${count} + 1")
    endforeach()
  endforeach()
  if(count EQUAL 0)
    message(FATAL_ERROR "the default project has no seed for ${name}")
  endif()
endforeach()
