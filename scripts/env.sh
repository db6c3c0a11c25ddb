# Shared by the scripts: where the build lives and how builds and tests are run.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${VELMORA_BUILD_DIR:-$root/build}"
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/velmora-ccache}"
export CCACHE_BASEDIR="$root"
# Precompiled headers are cacheable only with these.
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}"
# Every file that starts from a precompiled header hashes it: keep each header's hash by its inode
# instead of reading some hundred megabytes again per file.
export CCACHE_INODECACHE="${CCACHE_INODECACHE:-true}"
# Worktrees of the repository share cached objects: the build folder is not part of the key.
export CCACHE_NOHASHDIR=1
jobs="$(nproc)"

# How many tests run at once: as many as the machine carries, one a core (a widget area keeps its
# core busy), fewer where memory is short, at $1 MiB a test. Not fewer on a machine busy with other
# work (no --test-load): that work's share of the cores is the same whatever runs beside it, the
# tests wait on conditions with a minute's patience (tests/support/patience.h), and CTest gives
# each area about twice its time beside four busy loops a core.
test_jobs() {
  local available
  available="$(awk '/^MemAvailable:/ { print $2 }' /proc/meminfo)"
  local count=$((available / ($1 * 1024)))
  if [ "$count" -gt "$jobs" ]; then count="$jobs"; fi
  if [ "$count" -lt 1 ]; then count=1; fi
  echo "$count"
}

configure_and_build() {
  if [ ! -f "$build_dir/build.ninja" ]; then
    cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE="${VELMORA_BUILD_TYPE:-Debug}"
  fi
  cmake --build "$build_dir" -j "$jobs" "$@"
}
