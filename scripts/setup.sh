# What play.sh, test.sh and bench.sh share. They source it from the root of the project.

# Installs whatever packages.txt lists and the machine lacks. With nothing missing it touches no network.
install_packages() {
    local wanted missing sudo=()
    mapfile -t wanted < <(grep -Ev '^\s*(#|$)' packages.txt | sort -u)

    if ! command -v apt-get >/dev/null || ! command -v dpkg-query >/dev/null; then
        [[ -x build/velmora ]] ||
            echo "This is not Debian, so nothing is installed for you. Install your system's own: ${wanted[*]}" >&2
        return
    fi

    mapfile -t missing < <(printf '%s\n' "${wanted[@]}" |
        grep -vxFf <(dpkg-query -W -f '${db:Status-Status} ${Package}\n' | sed -n 's/^installed //p'))
    ((${#missing[@]})) || return 0

    echo "Installing ${missing[*]}"
    ((EUID == 0)) || sudo=(sudo)
    if ! { "${sudo[@]}" apt-get update &&
        "${sudo[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"; }; then
        echo "Could not install these packages; please install them and try again: ${missing[*]}" >&2
        return 1
    fi
}

# build PRESET FOLDER [TARGET...]
build() {
    local preset=$1 folder=$2
    shift 2
    [[ -f $folder/build.ninja ]] || cmake --preset "$preset"
    cmake --build --preset "$preset" --target "${@:-all}"
}

# Whatever starts from here on leaves the player's own save, screen and speakers alone.
keep_away_from_the_player() {
    XDG_DATA_HOME=$(mktemp -d)
    trap 'rm -rf "$XDG_DATA_HOME"' EXIT
    export XDG_DATA_HOME SDL_AUDIODRIVER=dummy
    unset DISPLAY WAYLAND_DISPLAY
}
