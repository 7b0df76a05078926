"""The two update commands in the real program: a service page asks whether a newer version is out
(`update_info`) and has it installed (`update_install`), with the feed and the package served by
the fake service.

This Linux build looks only for the feed's "linux-x86_64" package, and the Windows installer it
writes cannot run here: a good package ends in the installer's failed start, with the program
still running but without a window or a tray item.

Needs ZOLVA_UPDATE_SECRET_KEY: the minisign secret key, made without a password, that matches the
update key built into the program under test (CTest passes the build's key).
"""

import base64
import json
import os
import re
import subprocess
import tempfile
import unittest
from dataclasses import dataclass
from pathlib import Path

from fake_service import SERVICE_URL, FakeService
from page_driver import DrivenPage, driver_script
from test_start_page_tls import set_up_session
from waiting import wait_until

FEED_PATH = "/downloads/desktop/latest.json"
PACKAGE_PATH = "/downloads/desktop/Zolva-1.2.0-setup.exe"
TARGET_KEY = "linux-x86_64"
SIGNED_FOR = "version:1.2.0"
NOTES = "Kalendari i ri i takimeve.\nRregullime të vogla."
OFFER = {"version": "1.2.0", "notes": NOTES}
UP_TO_DATE = "Programi është i përditësuar."
NO_FEED = "Could not fetch a valid release JSON from the remote"
NO_PACKAGE = ('None of the fallback platforms `["linux-x86_64"]` were found in the response '
              "`platforms` object")
FORBIDDEN = "`Download request failed with status: 403 Forbidden`"
BAD_SIGNATURE = "The signature verification failed"
# The updater takes a package for a Windows installer by its first two bytes.
INSTALLER = b"MZ\x90\x00\x03\x00\x00\x00" + bytes(248)
UPDATER_FOLDER = re.compile(r"Zolva-1\.2\.0-updater-[A-Za-z0-9]{6}")
# Longer than a feed check and a download from loopback take; shorter than a page step may.
COMMAND_WAIT_MS = 15000
WAIT = 10


@dataclass(frozen=True)
class Case:
    name: str
    feed: dict | None  # None: the feed answers 500
    info: dict | None  # what update_info resolves with
    install: str  # what update_install rejects with
    package_status: int = 200
    package: bytes = INSTALLER


def secret_key():
    path = os.environ.get("ZOLVA_UPDATE_SECRET_KEY")
    if not path:
        raise unittest.SkipTest("ZOLVA_UPDATE_SECRET_KEY is not set; run through CTest of a build "
                                "made with ZOLVA_TEST_UPDATE_SECRET_KEY")
    return path


def sign(package, key, folder):
    """The feed's `signature` for package: Base64 of the whole minisign signature file."""
    package_file, signature_file = Path(folder) / "package", Path(folder) / "package.minisig"
    package_file.write_bytes(package)
    subprocess.run(["minisign", "-S", "-s", key, "-m", package_file, "-x", signature_file,
                    "-t", SIGNED_FOR], check=True, capture_output=True)
    return base64.b64encode(signature_file.read_bytes()).decode("ascii")


def feed(version, platforms):
    return {"version": version, "notes": NOTES, "pub_date": "2026-03-01T12:00:00Z",
            "platforms": platforms}


def packages(signature, target_key=TARGET_KEY):
    return {target_key: {"url": SERVICE_URL + PACKAGE_PATH, "signature": signature}}


def start_failure(folder):
    """What the page hears when the written installer cannot start: Linux refuses a Windows
    program as being of the wrong format, or refuses to run anything from a noexec file system."""
    if os.statvfs(folder).f_flag & os.ST_NOEXEC:
        return "Access is denied. (os error 5)"
    return "An attempt was made to load a program with an incorrect format. (os error 11)"


def runs_windows_programs():
    """Whether the kernel hands Windows programs to an interpreter such as Wine."""
    for entry in Path("/proc/sys/fs/binfmt_misc").glob("*"):
        try:
            if "magic 4d5a" in entry.read_text():
                return True
        except OSError:  # "register" is write-only
            pass
    return False


def updater_folders(folder):
    return [path for path in Path(folder).iterdir() if path.name.startswith("Zolva-")]


def call(page, command):
    """Sends a page command from the driven page; answers {"fulfilled": value} or
    {"rejected": value} ({"pending": true} if it has not settled in time)."""
    return page.run(f"return await settled(__SHELL__.core.invoke({json.dumps(command)}), "
                    f"{COMMAND_WAIT_MS});")


class UpdateCommandsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        key = secret_key()
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        folder = cls.enterClassContext(tempfile.TemporaryDirectory(prefix="zolva-package-"))
        cls.signature = sign(INSTALLER, key, folder)

    def start(self):
        """Starts the program with a temporary folder of its own; answers the program, that
        folder, the login page (driven by the test) and the main window."""
        temporary = self.enterContext(tempfile.TemporaryDirectory(prefix="zolva-tmp-"))
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)
        # The last test's item leaves the watcher once that program's bus name is gone.
        wait_until(lambda: not self.desktop.tray_items(), WAIT, "the tray to be empty")
        name = f"kycu-{self._testMethodName}"
        self.service.kycu_script = driver_script(name)
        program = self.desktop.start_program(extra_env={"TMPDIR": temporary})
        page = DrivenPage(self.service, name)
        page.wait_ready()
        wid = self.desktop.wait_for_window()
        self.desktop.wait_for_tray_item()
        return program, temporary, page, wid

    def serve(self, feed_document, package_status=200, package=INSTALLER):
        """Serves the feed (None: it answers 500) and the package."""
        if feed_document is None:
            self.service.add_page(FEED_PATH, b'{"error": "internal"}', "application/json",
                                  status=500)
        else:
            self.service.add_page(FEED_PATH, json.dumps(feed_document), "application/json")
        self.service.add_page(PACKAGE_PATH, package, "application/octet-stream",
                              status=package_status)

    def test_answers_follow_the_feed_and_failures_leave_everything_as_it_was(self):
        offered = feed("v1.2.0", packages(self.signature))
        cases = [
            Case("package forbidden", offered, OFFER, FORBIDDEN, 403, b"forbidden"),
            Case("package changed after signing", offered, OFFER, BAD_SIGNATURE,
                 package=INSTALLER + b"\x00"),
            Case("running version", feed("1.0.1", packages(self.signature)), None, UP_TO_DATE),
            Case("feed answers 500", None, None, NO_FEED),
            Case("no package for this system",
                 feed("v1.2.0", packages(self.signature, "windows-x86_64")), None, NO_PACKAGE),
        ]
        program, temporary, page, wid = self.start()
        for case in cases:
            with self.subTest(case.name):
                self.serve(case.feed, case.package_status, case.package)
                info, install = call(page, "update_info"), call(page, "update_install")
                self.assertEqual((info, install),
                                 ({"fulfilled": case.info}, {"rejected": case.install}))
                if case.info is not None:
                    # The page sees the members in the order the program writes them.
                    self.assertEqual(list(info["fulfilled"]), list(case.info))
        self.assertIsNone(program.poll())
        self.assertEqual(self.desktop.find_windows(), [wid])
        self.assertEqual(len(self.desktop.tray_items()), 1)
        self.assertEqual(updater_folders(temporary), [])

    def test_installer_that_cannot_start_leaves_the_program_running_unseen(self):
        if runs_windows_programs():
            self.skipTest("this system runs Windows programs, so the installer would start")
        program, temporary, page, _ = self.start()
        self.serve(feed("v1.2.0", packages(self.signature)))
        self.assertEqual(call(page, "update_install"), {"rejected": start_failure(temporary)})
        wait_until(lambda: not self.desktop.find_windows(), WAIT, "the main window to hide")
        wait_until(lambda: not self.desktop.tray_items(), WAIT, "the tray item to leave")
        folders = updater_folders(temporary)
        self.assertLessEqual(len(folders), 1, folders)
        for folder in folders:  # the folder may stay or go, the installer file must go
            self.assertTrue(UPDATER_FOLDER.fullmatch(folder.name), folder.name)
            self.assertEqual(list(folder.iterdir()), [], "the installer file was not deleted")
        self.assertIsNone(program.poll())
