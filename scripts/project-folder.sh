# Shared by scripts/play and scripts/edit (sourced, not run): installs what is missing, makes the
# ordinary optimised build of Editor and Game in its own folder, keeps the working copy of the
# default project between runs, and puts both programs with the module they load beside them into
# that folder, as a project folder holds both programs and test play looks for the game there.
#
# In: $root (the source tree), $fresh (1: throw the working copy away first).
# Out: $work, the project folder, as the current folder.

scripts/setup-deps

build="${MOSSGROVE_PLAY_BUILD_DIR:-build/play}"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DMOSSGROVE_SANITIZE=OFF -DMOSSGROVE_TESTS=OFF
cmake --build "$build" --target Game Editor default_project

work="${MOSSGROVE_PLAY_DIR:-$root/$build/play_project}"
if [ "$fresh" = 1 ]; then
  rm -rf "$work"
fi
if [ ! -d "$work" ]; then
  # A copy, so that what the programs write (stages, user_data, reports) never touches the build's
  # folder.
  cp -a "$build/default_project" "$work"
fi

# Copies rather than links: a program finds the modules it loads beside its own file.
for program in Game Editor; do
  cp -f "$build/$(echo "$program" | tr 'A-Z' 'a-z')/$program" "$work/$program"
done
cp -f "$build/game/Vox.so" "$work/Vox.so"

cd "$work"
