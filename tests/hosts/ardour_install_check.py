#!/usr/bin/env python3
"""Real-host check: after the install step of scripts/main.sh, Ardour 7 finds Calvane on its own, both
the VST 2.4 plug-in and the LV2 plug-in.

scripts/install.sh runs with HOME pointing at a fresh folder; Ardour runs with a private config and
cache home and no LXVST_PATH, so it uses its built-in default search path, which it reports itself.
The modules along that path are collected the way Ardour walks it (sub-folders, but no link to a
folder), each goes through Ardour's own scanner (ardour-vst-scanner), and a session then adds Calvane
by its id: Ardour's plug-in list only holds modules it found along its search path. Then, with no
LV2_PATH either, a session adds the LV2 plug-in by its URI from ~/.lv2 of that home, and with no VST3_PATH
the VST 3 plug-in by its class id from ~/.vst3.

The install step writes to /usr/local/lib (Ardour searches no folder in the home), so the whole check
runs in a private mount namespace with a throw-away layer over /usr/local/lib: nothing outside the
output folder changes.

usage: ardour_install_check.py REPO_DIR BUILD_DIR OUT_DIR
Exit status 0 when Ardour finds and loads Calvane, 1 when not, 77 when Ardour is not installed or the
machine allows no private mount namespace (root and unshare are needed).
With CALVANE_REQUIRE_REAL_HOSTS=1 (the test command sets it) a missing Ardour fails (1); the mount
namespace stays a skip, as it is a matter of rights, not of the host.
"""
import os
import shutil
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import ardour_vst2_check as ardour_check  # noqa: E402  (the private Ardour world and its session script)
import ardour_vst3_check  # noqa: E402  (its VST 3 scanner run)
from host_requirement import host_missing  # noqa: E402

SKIP = 77
LAYERED = "/usr/local/lib"
LV2_URI = "https://quillmark.com/lv2/calvane"


def log(out, text):
    ardour_check.log(out, text)


def ardour_default_path(ardour, out, kind="lxvst"):
    """Ardour's own plugin-path-lxvst (or -vst3), as a fresh configuration without LXVST_PATH (VST3_PATH)
    has it."""
    script = os.path.join(out, "path.lua")
    with open(script, "w") as f:
        f.write('print("LXVST_PATH_IS " .. ARDOUR.config():get_plugin_path_%s())\n' % kind)
    result = subprocess.run([ardour_check.LUASESSION, script], env=ardour.env, capture_output=True, text=True,
                            timeout=120)
    for line in (result.stdout + result.stderr).splitlines():
        if line.startswith("LXVST_PATH_IS "):
            return line.split(" ", 1)[1].split(":")
    return None


def modules_along(folders):
    """The files Ardour offers its scanner: names ending in .so, not hidden, in the folders and their
    sub-folders, where a link to a folder is not entered (a link to a file is taken)."""
    found = []
    for top in folders:
        if not os.path.isdir(top):
            continue
        for folder, subfolders, files in os.walk(top):
            subfolders[:] = [d for d in subfolders if not os.path.islink(os.path.join(folder, d))]
            found += [os.path.join(folder, name) for name in files
                      if not name.startswith(".") and len(name) > 3 and name.endswith(".so")]
    return sorted(found)


FIRST_PROGRAM_SCRIPT = r"""
import ctypes, sys
callback = ctypes.CFUNCTYPE(ctypes.c_ssize_t, ctypes.c_void_p, ctypes.c_int32, ctypes.c_int32, ctypes.c_ssize_t,
                            ctypes.c_void_p, ctypes.c_float)
host = callback(lambda effect, opcode, index, value, ptr, opt: 2400 if opcode == 1 else 0)  # audioMasterVersion
entry = ctypes.CDLL(sys.argv[1]).VSTPluginMain
entry.restype, entry.argtypes = ctypes.c_void_p, [callback]
effect = entry(host)
dispatcher = callback(ctypes.cast(effect + 8, ctypes.POINTER(ctypes.c_void_p)).contents.value)
dispatcher(effect, 0, 0, 0, None, 0.0)  # effOpen
name = ctypes.create_string_buffer(64)
dispatcher(effect, 5, 0, 0, name, 0.0)  # effGetProgramName
print("PROGRAM " + name.value.decode())
dispatcher(effect, 1, 0, 0, None, 0.0)  # effClose
"""


def first_program(module, env, out):
    """The program the module starts with when loaded by that path: a factory preset only when the
    bundle's resources are found from there."""
    script = os.path.join(out, "first_program.py")
    with open(script, "w") as f:
        f.write(FIRST_PROGRAM_SCRIPT)
    result = subprocess.run([sys.executable, script, module], env=env, capture_output=True, text=True, timeout=60)
    lines = [l for l in result.stdout.splitlines() if l.startswith("PROGRAM ")]
    return lines[0][len("PROGRAM "):] if lines else None


def inside(repo, build, out):
    layer = os.path.join(out, "layer")
    os.makedirs(os.path.join(layer, "upper"))
    os.makedirs(os.path.join(layer, "work"))
    mounted = subprocess.call(["mount", "-t", "overlay", "overlay", "-o",
                               "lowerdir=%s,upperdir=%s/upper,workdir=%s/work" % (LAYERED, layer, layer), LAYERED])
    if mounted != 0:
        print("SKIP: no overlay mount over %s here" % LAYERED)
        return SKIP

    home = os.path.join(out, "home")
    os.makedirs(home)
    env = dict(os.environ, HOME=home)
    env.pop("CALVANE_NO_SYSTEM_LINK", None)
    install = subprocess.run([os.path.join(repo, "scripts", "install.sh"), build], env=env, capture_output=True,
                             text=True, timeout=300)
    log(out, "install.sh: exit %d\n%s%s" % (install.returncode, install.stdout, install.stderr))
    if install.returncode != 0:
        log(out, "FAIL: the install step failed")
        return 1
    for installed in (os.path.join(home, ".vst", "Calvane.vst", "Contents", "x86_64-linux", "Calvane.so"),
                      os.path.join(home, ".lv2", "Calvane.lv2", "manifest.ttl")):
        if not os.path.isfile(installed):
            log(out, "FAIL: %s is missing" % installed)
            return 1
    # Ardour trusts its cache only when it is newer than the module.
    module = os.path.join(home, ".vst", "Calvane.vst", "Contents", "x86_64-linux", "Calvane.so")
    past = time.time() - 120
    os.utime(module, (past, past))

    ardour = ardour_check.Ardour(out)
    ardour.env.pop("LXVST_PATH", None)
    ardour.env.pop("LXVST_PLUGINS", None)
    ardour.env["HOME"] = home
    # The plug-in's own user folders stay in the throw-away home too.
    ardour.env["XDG_DATA_HOME"] = os.path.join(home, ".local", "share")
    folders = ardour_default_path(ardour, out)
    if not folders:
        log(out, "FAIL: Ardour did not tell its default search path (see log.txt)")
        return 1
    log(out, "Ardour's default Linux VST2 search path: " + ":".join(folders))

    calvane = None
    for candidate in modules_along(folders):
        with open(os.path.join(out, "log.txt"), "a") as logfile:
            code = subprocess.call([ardour_check.SCANNER, "-f", "-v", candidate], env=ardour.env, stdout=logfile,
                                   stderr=logfile, timeout=120)
        log(out, "scanned %s: exit %d" % (candidate, code))
        if code == 0 and os.path.basename(candidate) == "Calvane.so":
            calvane = candidate
    if calvane is None:
        log(out, "FAIL: no Calvane module along Ardour's default search path")
        return 1
    cache_dir = os.path.join(ardour.env["XDG_CACHE_HOME"], "ardour7", "vst")
    plugin_id = None
    for name in os.listdir(cache_dir):
        text = open(os.path.join(cache_dir, name)).read()
        if name.endswith(".v2i") and 'binary="%s"' % calvane in text:
            plugin_id = text.split("<VST2Info", 1)[1].split(' id="', 1)[1].split('"', 1)[0]
    if plugin_id is None:
        log(out, "FAIL: Ardour's scanner did not accept %s (see log.txt)" % calvane)
        return 1

    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=os.path.join(out, "session"),
                              CHECK_PLUGIN=plugin_id, CHECK_RATE="48000"), "create")
    if created is None:
        log(out, "FAIL: Ardour's plug-in list has no Calvane (see log.txt)")
        return 1
    for line in created.splitlines():
        if line.startswith("PLUGIN"):
            log(out, line)
    # Loaded through Ardour's folder, the module reaches its resources in ~/.vst: it starts on the first
    # factory preset, not on the "Init" program of a module without presets.
    program = first_program(calvane, ardour.env, out)
    log(out, "first program through %s: %s" % (calvane, program))
    if program in (None, "Init"):
        log(out, "FAIL: loaded from Ardour's folder, Calvane does not find its factory presets")
        return 1
    log(out, "PASS: Ardour finds %s along its default search path and loads it" % calvane)

    # The LV2 bundle needs no root rights: ~/.lv2 is on the default LV2 search path (no LV2_PATH), and
    # Ardour adds Calvane by its URI from there.
    ardour.env.pop("LV2_PATH", None)
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=os.path.join(out, "session-lv2"),
                              CHECK_PLUGIN=LV2_URI, CHECK_PLUGIN_TYPE="LV2", CHECK_RATE="48000"), "create LV2")
    if created is None:
        log(out, "FAIL: Ardour's default LV2 search path does not find %s in %s (see log.txt)"
            % (LV2_URI, os.path.join(home, ".lv2")))
        return 1
    for line in created.splitlines():
        if line.startswith("PLUGIN"):
            log(out, "LV2 " + line)
    log(out, "PASS: Ardour finds the LV2 plug-in in %s along its default LV2 search path"
        % os.path.join(home, ".lv2", "Calvane.lv2"))

    # The VST 3 bundle needs no root rights either: Ardour searches the format's own folders besides those
    # of its preference plugin-path-vst3 (empty when VST3_PATH is not set); its scanner takes the bundle
    # found there and a session adds Calvane by its class id.
    ardour.env.pop("VST3_PATH", None)
    preference = ardour_default_path(ardour, out, "vst3") or []
    vst3_folders = [os.path.join(home, ".vst3"), "/usr/local/lib/vst3", "/usr/lib/vst3"] + [f for f in preference if f]
    log(out, "Ardour's VST 3 folders: %s (its preference plugin-path-vst3: '%s')" % (
        ":".join(vst3_folders), ":".join(preference)))
    bundles = [os.path.join(folder, name) for top in vst3_folders if os.path.isdir(top)
               for folder, subfolders, _ in os.walk(top) for name in subfolders if name.endswith(".vst3")]
    calvane3 = next((b for b in bundles if os.path.basename(b) == "Calvane.vst3"), None)
    if calvane3 is None:
        log(out, "FAIL: no Calvane.vst3 along Ardour's default VST 3 search path")
        return 1
    os.utime(os.path.join(calvane3, "Contents", "x86_64-linux", "Calvane.so"), (past, past))
    info = ardour_vst3_check.scan(ardour, calvane3)
    if info is None:
        log(out, "FAIL: Ardour's VST 3 scanner did not accept %s (see log.txt)" % calvane3)
        return 1
    uid = info.split(' uid="')[1].split('"')[0]
    created = ardour.run(dict(CHECK_PHASE="create", CHECK_SESSION=os.path.join(out, "session-vst3"),
                              CHECK_PLUGIN=uid, CHECK_PLUGIN_TYPE="VST3", CHECK_RATE="48000"), "create VST3")
    if created is None:
        log(out, "FAIL: Ardour's plug-in list has no Calvane VST 3 (see log.txt)")
        return 1
    for line in created.splitlines():
        if line.startswith("PLUGIN"):
            log(out, "VST3 " + line)
    log(out, "PASS: Ardour finds the VST 3 plug-in %s along its default VST 3 search path" % calvane3)
    return 0


def main():
    if len(sys.argv) == 5 and sys.argv[1] == "--inside":
        return inside(*sys.argv[2:5])
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    repo, build, out = (os.path.abspath(a) for a in sys.argv[1:4])
    for tool in (ardour_check.LUASESSION, ardour_check.SCANNER):
        if not os.path.exists(tool):
            return host_missing("%s is not installed (apt-get install ardour)" % tool)
    if os.geteuid() != 0 or shutil.which("unshare") is None or \
            subprocess.call(["unshare", "--mount", "true"], stderr=subprocess.DEVNULL) != 0:
        print("SKIP: a private mount namespace needs root and unshare")
        return SKIP
    shutil.rmtree(out, ignore_errors=True)
    os.makedirs(out)
    # A private mount namespace: the layer over /usr/local/lib vanishes with the check.
    return subprocess.call(["unshare", "--mount", "--propagation", "private", sys.executable,
                            os.path.abspath(__file__), "--inside", repo, build, out])


if __name__ == "__main__":
    sys.exit(main())
