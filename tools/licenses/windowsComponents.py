"""The components of the statically linked Windows build (MinGW-w64), for
generateLicenses.py: what the linker really took, read from its link map, instead
of ldd of a Linux program.

- Static libraries and start-up objects named in the link map belong either to
  Debian packages (the MinGW-w64 runtime: libstdc++, libgcc, the CRT and
  winpthreads; attributed with dpkg -S like the Linux libraries), or to a library
  built from an unpacked Debian source package (--source-library ARCHIVE=TREE,
  for SQLite), or to this project's own build (--own-dir), which is not a
  third-party component. A library below --dependency-dir must be declared as
  built from source; anything else unknown stops the build.
- Header-only libraries from an unpacked source package: --source-header HEADER=TREE;
  headers copied unchanged from an installed Debian package into the dependencies
  folder (nlohmann-json) count as that package's.
- The program's DLL imports (objdump -p) must all be Windows system DLLs: a
  MinGW runtime DLL there would be a component shipped beside the program that
  the list does not name.
"""

import filecmp
import re
import subprocess
from pathlib import Path

# Archive members ("/path/libx.a(member.o)") and loaded objects ("LOAD /path/crt2.o").
MAP_MEMBER = re.compile(r"^(\S+\.a)\([^)]*\)")
MAP_LOAD = re.compile(r"^LOAD (\S+\.o(?:bj)?)\s*$")
OBJDUMP = "x86_64-w64-mingw32-objdump"
# DLLs every Windows installation has; a statically linked program imports only these.
SYSTEM_DLLS = {
    "advapi32.dll", "bcrypt.dll", "comdlg32.dll", "crypt32.dll", "gdi32.dll", "iphlpapi.dll",
    "kernel32.dll", "msvcrt.dll", "ntdll.dll", "ole32.dll", "oleaut32.dll", "rpcrt4.dll",
    "shell32.dll", "shlwapi.dll", "user32.dll", "userenv.dll", "uxtheme.dll", "version.dll",
    "winmm.dll", "ws2_32.dll", "mswsock.dll", "dbghelp.dll", "secur32.dll", "ucrtbase.dll",
}


class ComponentError(Exception):
    pass


def linked_inputs(link_map):
    """The static libraries and objects the linker took, as absolute paths (relative
    names in a map are relative to the folder the link ran in, the map's folder)."""
    link_map = Path(link_map)
    if not link_map.is_file():
        raise ComponentError(f"Link-Map fehlt: {link_map}")
    base = link_map.parent
    inputs = []
    for line in link_map.read_text(encoding="utf-8", errors="replace").splitlines():
        match = MAP_MEMBER.match(line) or MAP_LOAD.match(line)
        if match:
            path = Path(base, match.group(1)).resolve()
            if path not in inputs:
                inputs.append(path)
    if not inputs:
        raise ComponentError(f"{link_map} nennt keine gelinkten Bibliotheken (keine Link-Map des GNU-Linkers?)")
    return inputs


def _is_below(path, folder):
    try:
        Path(path).resolve().relative_to(Path(folder).resolve())
        return True
    except ValueError:
        return False


def split_inputs(inputs, source_libraries, own_dir, dependency_dir):
    """(files for dpkg, {source tree: [files]}) of the linked inputs; the project's
    own libraries are left out. Fails for a dependency not declared as built from
    source."""
    declared = {Path(a).resolve(): Path(t) for a, t in source_libraries}
    for_dpkg = []
    from_source = {}
    undeclared = []
    for path in inputs:
        if path in declared:
            from_source.setdefault(declared[path], []).append(str(path))
        elif dependency_dir and _is_below(path, dependency_dir):
            undeclared.append(str(path))
        elif own_dir and _is_below(path, own_dir):
            continue
        else:
            for_dpkg.append(path)
    if undeclared:
        raise ComponentError(
            "aus Quellen gebaute Abhängigkeit ohne Angabe ihres Debian-Quellpakets (--source-library): "
            + ", ".join(undeclared)
        )
    return for_dpkg, from_source


def installed_original(path, dependency_dir, root="/usr"):
    """For a file below the dependencies folder that is a byte-identical copy of an
    installed file (<deps>/prefix/include/x.h of /usr/include/x.h), the installed
    file; else the path itself."""
    path = Path(path).resolve()
    if not dependency_dir or not _is_below(path, dependency_dir):
        return path
    parts = path.relative_to(Path(dependency_dir).resolve()).parts
    for start in range(len(parts)):
        candidate = Path(root, *parts[start:])
        if candidate.is_file() and filecmp.cmp(candidate, path, shallow=False):
            return candidate
    return path


def source_tree_record(tree, category):
    """A component built from an unpacked Debian source package: name and version
    from debian/changelog, home page from debian/control, licence from
    debian/copyright (read as for installed packages by the caller)."""
    tree = Path(tree)
    changelog = tree / "debian" / "changelog"
    copyright_path = tree / "debian" / "copyright"
    if not changelog.is_file() or not copyright_path.is_file():
        raise ComponentError(f"{tree} ist kein entpacktes Debian-Quellpaket (debian/changelog, debian/copyright)")
    first = changelog.read_text(encoding="utf-8", errors="replace").splitlines()[0]
    match = re.match(r"^(\S+) \(([^)]+)\)", first)
    if not match:
        raise ComponentError(f"{changelog}: erste Zeile ohne Paketname und Version")
    homepage = ""
    control = tree / "debian" / "control"
    if control.is_file():
        found = re.search(r"^Homepage:\s*(\S+)", control.read_text(encoding="utf-8", errors="replace"), re.M)
        homepage = found.group(1) if found else ""
    return {
        "name": match.group(1),
        "version": match.group(2),
        "categories": [category],
        "homepage": homepage,
        "source": "debian-source",
        "copyrightFile": copyright_path,
    }


def foreign_dlls(binary):
    """The DLLs the program imports that are not part of Windows."""
    try:
        result = subprocess.run([OBJDUMP, "-p", str(binary)], capture_output=True, text=True, check=False)
    except OSError as error:
        raise ComponentError(f"{OBJDUMP} kann nicht gestartet werden: {error}")
    if result.returncode != 0:
        raise ComponentError(f"{OBJDUMP} -p {binary} ist gescheitert: {result.stderr.strip()}")
    imported = re.findall(r"DLL Name:\s*(\S+)", result.stdout)
    return sorted({name for name in imported if name.lower() not in SYSTEM_DLLS})
