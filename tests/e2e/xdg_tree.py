"""A private XDG tree in a temporary folder: the program's config, data, cache, runtime and
Downloads folders, and a default handler that records what the program asks the system to open."""

import shlex
from pathlib import Path

HANDLER_ID = "zolva-test-handler.desktop"
HANDLED_TYPES = (
    "x-scheme-handler/http",
    "x-scheme-handler/https",
    "x-scheme-handler/mailto",
    "x-scheme-handler/tel",
    "application/pdf",
    "text/plain",
)


class XdgTree:
    def __init__(self, root):
        self.root = Path(root)
        self.config_home = self.root / "config"
        self.data_home = self.root / "data"
        self.cache_home = self.root / "cache"
        self.runtime_dir = self.root / "runtime"
        self.home = self.root / "home"
        self.download_dir = self.home / "Downloads"
        self.handler_log = self.root / "handler.log"

    def create(self):
        for folder in (self.config_home, self.data_home / "applications", self.cache_home,
                       self.home, self.download_dir):
            folder.mkdir(parents=True, exist_ok=True)
        self.runtime_dir.mkdir(mode=0o700)
        self.name_download_dir()
        self._install_handler()

    def name_download_dir(self):
        """Names the Downloads folder in the user-dirs file, as desktops do."""
        self.download_dir.mkdir(parents=True, exist_ok=True)
        self._user_dirs.write_text(f'XDG_DOWNLOAD_DIR="{self.download_dir}"\n', encoding="utf-8")

    def forget_download_dir(self):
        """No user-dirs file, as on a system without a desktop's folder set-up: programs are told
        of no Downloads folder. The folder itself stays."""
        self._user_dirs.unlink(missing_ok=True)

    @property
    def _user_dirs(self):
        return self.config_home / "user-dirs.dirs"

    def env(self):
        return {
            "HOME": str(self.home),
            "XDG_CONFIG_HOME": str(self.config_home),
            "XDG_DATA_HOME": str(self.data_home),
            "XDG_CACHE_HOME": str(self.cache_home),
            "XDG_RUNTIME_DIR": str(self.runtime_dir),
            "XDG_DATA_DIRS": f"{self.data_home}:/usr/share",
        }

    def handler_calls(self):
        """Every argument the default handler received, in order."""
        if not self.handler_log.exists():
            return []
        return self.handler_log.read_text(encoding="utf-8").splitlines()

    def _install_handler(self):
        recorder = self.root / "record-handler"
        recorder.write_text(
            '#!/bin/sh\nfor arg in "$@"; do printf \'%s\\n\' "$arg"; done >> '
            f"{shlex.quote(str(self.handler_log))}\n",
            encoding="utf-8")
        recorder.chmod(0o755)
        (self.data_home / "applications" / HANDLER_ID).write_text(
            "[Desktop Entry]\n"
            "Type=Application\n"
            "Name=Zolva test handler\n"
            f"Exec={recorder} %u\n"
            "NoDisplay=true\n"
            f"MimeType={';'.join(HANDLED_TYPES)};\n",
            encoding="utf-8")
        defaults = "".join(f"{kind}={HANDLER_ID}\n" for kind in HANDLED_TYPES)
        (self.config_home / "mimeapps.list").write_text(
            f"[Default Applications]\n{defaults}\n[Added Associations]\n{defaults}",
            encoding="utf-8")
