#!/usr/bin/env python3
"""The real-host checks with their hosts hidden (an empty PATH): each skips (77) when run by hand and
fails (1) when the run requires every real host, as the test command does.

usage: host_requirement_test.py LV2_BUNDLE_DIR OUT_DIR
"""
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 64
    bundle, out = (os.path.abspath(a) for a in sys.argv[1:])
    nowhere = os.path.join(out, "empty-path")
    os.makedirs(nowhere, exist_ok=True)
    checks = [
        ["lv2_real_hosts.py", "lv2file", bundle, os.path.join(out, "lv2file")],
        ["lv2_real_hosts.py", "jalv", bundle, os.path.join(out, "jalv")],
        ["lv2_gui_check.py", bundle, os.path.join(out, "no-render-tool"), os.path.join(out, "jalv-gui")],
        ["qtractor_clap_check.py", out, out, os.path.join(out, "no-render-tool"), os.path.join(out, "no-stand-in"),
         os.path.join(out, "qtractor")],
    ]
    status = 0
    for check in checks:
        for required, expected in (("0", 77), ("1", 1)):
            env = dict(os.environ, PATH=nowhere, CALVANE_REQUIRE_REAL_HOSTS=required)
            result = subprocess.run([sys.executable, os.path.join(HERE, check[0])] + check[1:], env=env,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, timeout=120)
            said = result.stdout.strip().splitlines()[-1:] or [""]
            ok = result.returncode == expected
            print("%s %s, CALVANE_REQUIRE_REAL_HOSTS=%s: exit %d (expected %d): %s" % (
                "ok  " if ok else "FAIL", " ".join(check[:2]), required, result.returncode, expected, said[0]))
            if not ok:
                status = 1
    return status


if __name__ == "__main__":
    sys.exit(main())
