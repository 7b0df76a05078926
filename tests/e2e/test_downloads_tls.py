"""Downloads from the service's pages: saved in the Downloads folder under a free name, then
opened with the default application unless the file is a program or a script."""

import shutil
import unittest
from dataclasses import dataclass
from urllib.parse import unquote, urlsplit

from click_page import Target, click_page, click_target, open_page
from fake_service import FakeService
from test_start_page_tls import set_up_session
from waiting import wait_for_value, wait_until

WAIT = 10


@dataclass(frozen=True)
class Download:
    name: str  # as the service names it
    body: bytes
    content_type: str
    saved_as: str
    opened: bool

    @property
    def path(self):
        return f"/files/{self.name}"


PDF = Download("name.pdf", b"%PDF-1.4\n1 0 obj << >> endobj\ntrailer << >>\n%%EOF\n",
               "application/pdf", "name (2).pdf", True)
LETTER = Download("letter.pdf", PDF.body, "application/pdf", "letter.pdf", True)
# Programs and scripts first: the PDF's opening then shows that their downloads have ended.
DOWNLOADS = [
    Download("setup.exe", b"MZ\x90\x00\x03\x00\x00\x00" + bytes(120), "application/octet-stream",
             "setup.exe", False),
    Download("run.sh", b"#!/bin/sh\necho zolva\n", "application/octet-stream", "run.sh", False),
    PDF,
]
TARGETS = [Target(download.name, "a", {"href": download.path}) for download in DOWNLOADS + [LETTER]]


class DownloadsTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        set_up_session(cls)
        cls.service = cls.enterClassContext(FakeService(cls.certificates))
        cls.service.add_page("/downloads", click_page("downloads", TARGETS))
        for download in DOWNLOADS + [LETTER]:
            cls.service.add_page(download.path, download.body, download.content_type, headers={
                "Content-Disposition": f'attachment; filename="{download.name}"'})

    def test_downloads_get_free_names_and_only_documents_are_opened(self):
        self.desktop.clear_program_files()
        self.addCleanup(self.desktop.stop_programs)
        folder = self.desktop.xdg.download_dir
        (folder / PDF.name).write_bytes(b"already here")
        expected_names = [PDF.name]
        _, wid, _ = open_page(self.desktop, self.service, "/downloads")
        for download in DOWNLOADS:
            click_target(self.desktop, wid, TARGETS, download.name)
            expected_names.append(download.saved_as)
            wait_for_value(lambda: sorted(path.name for path in folder.iterdir()),
                           sorted(expected_names), WAIT, f"{download.saved_as!r} saved")
        opened = wait_until(self.desktop.handler_log, WAIT, "a file opened by the default handler")
        self.assertEqual([_as_path(argument) for argument in opened],
                         [str(folder / download.saved_as) for download in DOWNLOADS
                          if download.opened])
        self.assertEqual((folder / PDF.name).read_bytes(), b"already here")
        for download in DOWNLOADS:
            self.assertEqual((folder / download.saved_as).read_bytes(), download.body)


    def test_without_a_named_downloads_folder_files_go_to_the_home_folder(self):
        xdg = self.desktop.xdg
        xdg.forget_download_dir()
        self.addCleanup(xdg.name_download_dir)
        for folder, keep_downloads in ((xdg.download_dir, True), (xdg.home, False)):
            with self.subTest(folder=folder.name):
                self.desktop.clear_program_files()
                self.addCleanup(self.desktop.stop_programs)
                shutil.rmtree(xdg.download_dir, ignore_errors=True)
                if keep_downloads:
                    xdg.download_dir.mkdir()
                # A page address of its own, so that only this load's report counts.
                _, wid, _ = open_page(self.desktop, self.service, f"/downloads?into={folder.name}")
                click_target(self.desktop, wid, TARGETS, LETTER.name)
                saved = folder / LETTER.saved_as
                wait_until(saved.exists, WAIT, f"{LETTER.name!r} saved in {folder}")
                wait_for_value(saved.read_bytes, LETTER.body, WAIT, "the whole file")
                self.desktop.stop_programs()
                saved.unlink()


def _as_path(argument):
    """The handler gets a file as a path or as a file: URI, as the launcher likes."""
    if argument.startswith("file://"):
        return unquote(urlsplit(argument).path)
    return argument
