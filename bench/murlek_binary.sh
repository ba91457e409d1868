# Sourced by the recorder benchmarks: sets murlek to the recorder of the
# build folder given (default build/release), building it there as a
# Release build first where it is missing.
build=${1:-build/release}
if [ ! -x "$build/bin/murlek" ]; then
    cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
    cmake --build "$build" -j 4 --target murlek >/dev/null
fi
murlek=$(realpath "$build/bin/murlek")
