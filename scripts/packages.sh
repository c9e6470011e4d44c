# Sourced by scripts/run and scripts/test: installs the Debian packages the build needs when they are missing.
tarvix_packages=(g++ cmake make qt6-base-dev libgtest-dev fonts-liberation poppler-utils locales)

tarvix_install_packages() {
  local missing=()
  for p in "${tarvix_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
  else
    echo "Missing packages. Run as root:" >&2
    echo "  apt-get update && apt-get install -y ${missing[*]}" >&2
    return 1
  fi
}
