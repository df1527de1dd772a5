# Debian's source packages, fetched with apt's own client from the mirror this machine's apt
# already takes the suite from; sourced by tools/web and tools/windows.

# The mirror apt takes SUITE from (one-line or deb822 sources).
debian_mirror() {
  {
    sed -n 's/^deb \(\[[^]]*\] \)\{0,1\}//p' /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
      2>/dev/null | awk -v suite="$1" '$2 == suite {print $1}'
    awk -v suite="$1" '/^URIs:/ {uri = $2} /^Suites:/ {for (i = 2; i <= NF; i++) if ($i == suite) print uri}' \
      /etc/apt/sources.list.d/*.sources 2>/dev/null
  } | head -1
}

# Downloads the suite's source packages PACKAGE... into FOLDER, with a private list of sources.
download_debian_sources() {
  local folder=$1
  shift
  mkdir -p "$folder/apt/lists/partial"
  local suite mirror
  suite=$(. /etc/os-release && echo "$VERSION_CODENAME")
  mirror=$(debian_mirror "$suite")
  [ -n "$mirror" ] || { echo "$0: no Debian mirror for $suite in apt's sources" >&2; exit 1; }
  echo "deb-src $mirror $suite main" >"$folder/apt/sources.list"
  local apt=(-q -o Dir::Etc::SourceList="$folder/apt/sources.list" -o Dir::Etc::SourceParts=-
             -o Dir::State::Lists="$folder/apt/lists" -o APT::Sandbox::User=root)
  apt-get "${apt[@]}" update >/dev/null
  (cd "$folder" && apt-get "${apt[@]}" source --download-only "$@" >/dev/null)
}
