"""The two update commands in the real program: a service page asks whether a newer version is out
(`update_info`) and has it installed (`update_install`), with the feed and the package served by
the fake service.

This Linux build looks only for the feed's "linux-x86_64" package. A Linux update package is a
program (an ELF executable or a "#!" script) or a ZIP holding one as "*.run": it is started with
the installer's parameters and the program ends. A Windows installer is refused before anything
is hidden; an installer that cannot start brings the window and the tray item back.

Needs ZOLVA_UPDATE_SECRET_KEY: the minisign secret key, made without a password, that matches the
update key built into the program under test (CTest passes the build's key).
"""

import base64
import json
import os
import re
import shlex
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
PACKAGE_PATH = "/downloads/desktop/Zolva-1.2.0-installer"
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
NOT_FOR_THIS_SYSTEM = "invalid updater binary format"
# The kernel finds no interpreter for this script; the start's text for a missing loader.
NO_INTERPRETER = "the specified DLL was not found"
WINDOWS_INSTALLER = b"MZ\x90\x00\x03\x00\x00\x00" + bytes(248)
BROKEN_INSTALLER = b"#!/nonexistent/zolva-interpreter\nexit 0\n"
UPDATER_FOLDER = re.compile(r"Zolva-1\.2\.0-updater-[A-Za-z0-9]{6}")
INSTALLER_NAME = "Zolva-1.2.0-installer"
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
    package: bytes | None = None  # None: the recording installer


def recording_installer(record):
    """A Linux installer that writes each parameter it was started with to `record`."""
    return f"#!/bin/sh\nprintf '%s\\n' \"$@\" > {shlex.quote(str(record))}\n".encode()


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


def runs_programs(folder):
    """Whether programs may run from `folder`, which a file system mounted noexec forbids."""
    return not os.statvfs(folder).f_flag & os.ST_NOEXEC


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
        folder = Path(cls.enterClassContext(tempfile.TemporaryDirectory(prefix="zolva-package-")))
        cls.record = folder / "installer-parameters"
        cls.installer = recording_installer(cls.record)
        cls.signature = sign(cls.installer, key, folder)
        cls.signatures = {package: sign(package, key, folder)
                          for package in (WINDOWS_INSTALLER, BROKEN_INSTALLER)}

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
        page = DrivenPage(self.service, name, program)
        page.wait_ready()
        wid = self.desktop.wait_for_window()
        self.desktop.wait_for_tray_item()
        return program, temporary, page, wid

    def serve(self, feed_document, package_status=200, package=None):
        """Serves the feed (None: it answers 500) and the package (None: the recording
        installer)."""
        if feed_document is None:
            self.service.add_page(FEED_PATH, b'{"error": "internal"}', "application/json",
                                  status=500)
        else:
            self.service.add_page(FEED_PATH, json.dumps(feed_document), "application/json")
        self.service.add_page(PACKAGE_PATH, self.installer if package is None else package,
                              "application/octet-stream", status=package_status)

    def tray_services(self):
        return [item["service"] for item in self.desktop.tray_items()]

    def offered(self, package):
        """A feed offering 1.2.0 with `package`'s signature."""
        return feed("v1.2.0", packages(self.signatures[package]))

    def test_answers_follow_the_feed_and_failures_leave_everything_as_it_was(self):
        offered = feed("v1.2.0", packages(self.signature))
        cases = [
            Case("package forbidden", offered, OFFER, FORBIDDEN, 403, b"forbidden"),
            Case("package changed after signing", offered, OFFER, BAD_SIGNATURE,
                 package=self.installer + b"\n"),
            Case("a Windows installer", self.offered(WINDOWS_INSTALLER), OFFER,
                 NOT_FOR_THIS_SYSTEM, package=WINDOWS_INSTALLER),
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
        self.assertFalse(self.record.exists())

    def test_installer_starts_with_its_parameters_and_the_program_ends(self):
        program, temporary, page, _ = self.start()
        if not runs_programs(temporary):
            self.skipTest("the temporary folder is on a file system that runs no programs")
        self.addCleanup(self.record.unlink, missing_ok=True)
        self.serve(feed("v1.2.0", packages(self.signature)))
        # The call never settles: the program ends.
        page.run('__SHELL__.core.invoke("update_install"); return null;')
        self.assertEqual(program.wait(timeout=COMMAND_WAIT_MS / 1000), 0)
        parameters = wait_until(lambda: self.record.exists() and self.record.read_text().split(),
                                WAIT, "the installer to record its parameters")
        self.assertEqual(parameters, ["/P", "/UPDATE", "/R", "/ARGS"])
        [folder] = updater_folders(temporary)
        self.assertTrue(UPDATER_FOLDER.fullmatch(folder.name), folder.name)
        installer = folder / INSTALLER_NAME
        self.assertEqual(installer.read_bytes(), self.installer)
        self.assertEqual(installer.stat().st_mode & 0o777, 0o700)

    def test_installer_that_cannot_start_brings_the_program_back(self):
        program, temporary, page, wid = self.start()
        if not runs_programs(temporary):
            self.skipTest("the temporary folder is on a file system that runs no programs")
        [first_item] = self.desktop.tray_items()
        self.serve(self.offered(BROKEN_INSTALLER), package=BROKEN_INSTALLER)
        self.assertEqual(call(page, "update_install"), {"rejected": NO_INTERPRETER})
        self.assertEqual(self.desktop.wait_for_window(), wid)
        # Removed before the start, so the one item now is a new one.
        wait_until(lambda: len(services := self.tray_services()) == 1
                   and services != [first_item["service"]], WAIT, "the tray item to come back")
        self.assertIsNone(program.poll())
        folders = updater_folders(temporary)
        self.assertLessEqual(len(folders), 1, folders)
        for folder in folders:  # the folder may stay or go, the installer file must go
            self.assertTrue(UPDATER_FOLDER.fullmatch(folder.name), folder.name)
            self.assertEqual(list(folder.iterdir()), [], "the installer file was not deleted")
