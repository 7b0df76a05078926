#!/usr/bin/env python3
"""Writes the seeds that are made rather than kept: the web-platform URL and URL-pattern test
cases, signed data, ZIP archives, hand-over frames and feed documents too large to keep, one
folder per harness under the folder given."""
import io
import json
import pathlib
import shutil
import struct
import subprocess
import sys
import tempfile
import zipfile

TEST_DATA = pathlib.Path(__file__).resolve().parent.parent / "data" / "wpt"
PATTERN_PARTS = ["protocol", "username", "password", "hostname", "port", "pathname", "search",
                 "hash"]


def utf8(text):
    """The test data has lone surrogates, which pages send as U+FFFD."""
    return text.encode("utf-8", "replace")


def url_seeds():
    for case in json.loads((TEST_DATA / "urltestdata.json").read_text()):
        if isinstance(case, dict):
            yield utf8("\n".join([case["input"], case.get("base") or ""]))
    for case in json.loads((TEST_DATA / "toascii.json").read_text()):
        if isinstance(case, dict):
            yield utf8(f"https://{case['input']}/x\n\n{case['input']}")


def address_of(value):
    if isinstance(value, str):
        return value
    port = f":{value['port']}" if value.get("port") else ""
    search = f"?{value['search']}" if value.get("search") else ""
    fragment = f"#{value['hash']}" if value.get("hash") else ""
    return (f"{value.get('protocol', 'https')}://{value.get('hostname', 'example.com')}{port}"
            f"{value.get('pathname', '/')}{search}{fragment}")


def url_pattern_seeds():
    for case in json.loads((TEST_DATA / "urlpatterntestdata.json").read_text()):
        if not case["pattern"]:
            continue
        pattern = case["pattern"][0]
        inputs = case.get("inputs") or ["https://example.com/"]
        address = address_of(inputs[0])
        if isinstance(pattern, str):
            yield utf8(f"{pattern}\n{address}")
        else:
            lines = [pattern.get(part, "-") for part in PATTERN_PARTS]
            yield utf8("\n".join(lines + [address]))


def minisign_seeds():
    if shutil.which("minisign") is None:
        print("make_seeds.py: no minisign, so no signed seeds", file=sys.stderr)
        return
    with tempfile.TemporaryDirectory() as folder:
        folder = pathlib.Path(folder)
        subprocess.run(["minisign", "-G", "-W", "-p", folder / "k.pub", "-s", folder / "k.key"],
                       check=True, capture_output=True)
        data = folder / "package"
        data.write_bytes(b"an update package\n")
        for form in ([], ["-l"]):
            subprocess.run(["minisign", "-S", "-s", folder / "k.key", "-m", data, "-t",
                            "version:1.2.0"] + form, check=True, capture_output=True)
            yield b"\0".join([data.read_bytes(), (folder / "package.minisig").read_bytes(),
                              (folder / "k.pub").read_bytes()])


def archive(entries):
    """A ZIP of (name, data, unix mode or None) entries."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as zip_file:
        for name, data, mode in entries:
            info = zipfile.ZipInfo(name)
            info.compress_type = zipfile.ZIP_DEFLATED
            if mode is not None:
                info.create_system = 3
                info.external_attr = mode << 16
            zip_file.writestr(info, data)
    return out.getvalue()


def update_archive_seeds():
    yield archive([("Zolva_1.2.0_x64-setup.exe", b"MZ" + b"\0" * 64, 0o100755)])
    yield archive([("docs/", b"", 0o40755), ("docs/a/b.txt", b"text " * 50, None),
                   ("./c.msi", b"msi", None), ("d\\e.txt", b"x", None)])
    yield archive([("../outside.txt", b"x", None)])
    yield archive([("a/../../outside.txt", b"x", None)])
    yield archive([("a\\..\\..\\outside.txt", b"x", None)])
    yield archive([("/abs.txt", b"x", None)])
    yield archive([("C:outside.txt", b"x", None)])
    yield archive([("link", b"/etc", 0o120777), ("link/x", b"x", None)])
    yield archive([("same", b"1", None), ("same/", b"", None)])
    yield archive([])


def update_feed_seeds():
    """Feeds far larger than real ones, which must still be read within the time-out: many
    members in one object, and deep nesting."""
    package = '{"url":"https://x.test/p.exe","signature":"c2ln"}'
    platforms = ",".join(f'"target-{number}":{package}' for number in range(8000))
    yield f'{{"version":"1.2.0","platforms":{{{platforms}}}}}'.encode()
    depth = 200000
    yield ('{"version":"1.2.0","notes":' + '{"a":' * depth + "1" + "}" * depth + "}").encode()


def frame(kind, data, piece=255):
    return bytes([piece]) + struct.pack("<II", kind, len(data)) + data


def handover_frame_seeds():
    yield frame(1543, b"/home/user\0/usr/bin/zolva\0--x\0")
    yield frame(1543, b"/home/\xff\0zolva", piece=2)
    yield frame(1542, b"/home/user|/usr/bin/zolva|a\0ignored")
    yield frame(7, b"unknown kind")
    yield frame(1543, b"", piece=0)
    yield bytes([3]) + struct.pack("<II", 1543, (1 << 20) + 1)
    yield bytes([8]) + struct.pack("<II", 1543, 40) + b"cut short"


SEEDS = {
    "url": url_seeds,
    "url_pattern": url_pattern_seeds,
    "minisign": minisign_seeds,
    "update_archive": update_archive_seeds,
    "update_feed": update_feed_seeds,
    "handover_frame": handover_frame_seeds,
}


def main():
    root = pathlib.Path(sys.argv[1])
    for name, make in SEEDS.items():
        folder = root / name
        folder.mkdir(parents=True, exist_ok=True)
        for number, seed in enumerate(make()):
            (folder / f"{number:04}").write_bytes(seed)


if __name__ == "__main__":
    main()
