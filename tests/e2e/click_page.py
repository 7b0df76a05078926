"""Service pages that a test works as the user does: a column of big click targets at fixed places
in the window's top-left corner, clicked with the desktop's real pointer.

    targets = [Target("mail", "a", {"href": "mailto:x"})]
    service.add_page("/links", click_page("links", targets))
    program, wid, loaded = open_page(desktop, service, "/links")
    click_target(desktop, wid, targets, "mail")

Each page reports to the fake service when it has loaded ({"page", "event": "load", "href",
"width", "height", "token"}) and when one of its targets is clicked ({"event": "click", "id",
"href", "token"}). The token is new with every load of the page, so a later report with the same
token shows the page stayed. Call from the test's main thread.
"""

import html
import json
from dataclasses import dataclass, field

TARGET_WIDTH = 360
TARGET_HEIGHT = 60
TARGET_PITCH = 70
WAIT = 20

_PAGE = """<!doctype html>
<html lang="sq">
<head><meta charset="utf-8"><title>{name}</title>
<style>
  body {{ margin: 0; background: #fff; }}
  .target {{ position: fixed; left: 0; width: {width}px; height: {height}px; display: block;
             box-sizing: border-box; border: 1px solid #000; font: 16px sans-serif; }}
</style></head>
<body>
{targets}
<script>
const token = Math.random().toString(36).slice(2);
function report(data) {{
  return fetch("/report", {{
    method: "POST",
    headers: {{"Content-Type": "application/json"}},
    body: JSON.stringify({{page: {name_json}, token, href: location.href, ...data}}),
  }});
}}
report({{event: "load", width: innerWidth, height: innerHeight}});
document.addEventListener("click", (event) => {{
  const target = event.target.closest(".target");
  if (target) report({{event: "click", id: target.id}});
}}, true);
{script}
</script>
</body>
</html>
"""


@dataclass(frozen=True)
class Target:
    id: str
    tag: str  # "a" or "button"
    attributes: dict = field(default_factory=dict)  # e.g. {"href": ..., "onclick": ...}


def click_page(name, targets=(), script=""):
    """The HTML of a page named `name` with `targets` one under another, in order; `script` runs
    after the page's own (it may call report())."""
    elements = []
    for index, target in enumerate(targets):
        attributes = "".join(f' {key}="{html.escape(value)}"'
                             for key, value in target.attributes.items())
        elements.append(f'<{target.tag} id="{html.escape(target.id)}" class="target" '
                        f'style="top: {index * TARGET_PITCH}px"{attributes}>'
                        f"{html.escape(target.id)}</{target.tag}>")
    return _PAGE.format(name=html.escape(name), name_json=json.dumps(name),
                        targets="\n".join(elements), width=TARGET_WIDTH, height=TARGET_HEIGHT,
                        script=script)


def click_target(desktop, wid, targets, target_id, button=1, keys=()):
    """Clicks the middle of the target in the window `wid` (see Desktop.click for button and
    keys)."""
    index = [target.id for target in targets].index(target_id)
    desktop.click(wid, TARGET_WIDTH // 2, index * TARGET_PITCH + TARGET_HEIGHT // 2, button, keys)


def open_page(desktop, service, path):
    """Starts the program with the login page handing over to `path` and waits until the page
    there has loaded and the main window is shown; answers the program, the window and the
    page's load report."""
    service.kycu_script = f"location.replace({json.dumps(path)});"
    program = desktop.start_program()
    loaded = service.wait_for_report(lambda report: report.get("event") == "load"
                                     and report["href"].endswith(path), WAIT)
    return program, desktop.wait_for_window(), loaded

