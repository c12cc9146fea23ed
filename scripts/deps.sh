#!/usr/bin/env bash
# Installs the Debian packages Murmur needs that are missing. Sourced by
# run.sh and test.sh; "build" for building and running, "test" for the tests.
murmur_install_deps() {
    local want=(cmake g++ make pkg-config zlib1g-dev libncurses-dev qt6-base-dev)
    if [ "${1:-}" = test ]; then
        want+=(libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-dev xvfb xauth tmux dpkg-dev file)
    fi
    local missing=()
    for p in "${want[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing missing packages: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}
