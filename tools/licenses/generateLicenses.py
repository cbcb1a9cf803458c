#!/usr/bin/python3
"""Writes the third-party licence files of this build from what it really uses.

Components:
  - runtime: the Debian packages that own the shared libraries the built programs
    load (ldd of each program -> dpkg -S -> dpkg-query), with the full text of
    /usr/share/doc/<package>/copyright and the licence read from its DEP-5 fields;
  - build: the Debian packages of the header-only libraries compiled into the
    programs (the headers given with --build-header -> dpkg -S);
  - npm: the npm packages embedded into the page (--npm-package), with the licence
    and notice files of node_modules/<package>.

Outputs (into --output-dir): third-party-licenses.json,
third-party-license-summary.json, THIRD_PARTY_LICENSES.txt and, with
--asset-source, a C++ source that embeds the two JSON files into the program.

--check compares an existing report with the programs and packages again and fails
when a linked library or an embedded package is missing, or an entry has no
licence text. Runs offline; needs only Python 3, ldd and dpkg.

--target windows lists the statically linked MinGW-w64 build instead: its runtime
components come from the linker's map (--link-map) rather than ldd; see
windowsComponents.py.
"""

import argparse
import datetime
import hashlib
import json
import os
import platform
import re
import subprocess
import sys
from pathlib import Path

import windowsComponents as windows

PRODUCT_NAME = "Taktwerk"
GENERATOR = "tools/licenses/generateLicenses.py"
REPORT_NAME = "third-party-licenses.json"
SUMMARY_NAME = "third-party-license-summary.json"
TEXT_NAME = "THIRD_PARTY_LICENSES.txt"
RESOLVED = "geklärt"
UNRESOLVED = "UNGEKLÄRT"
NO_EXPRESSION = "NOASSERTION"


class GeneratorError(Exception):
    pass


WINDOWS_TARGET = "windows-x86_64 (MinGW-w64, statisch gelinkt)"


# --- shared libraries and their Debian packages -------------------------------------

LDD_LINE = re.compile(r"^\s*(\S+)\s*(?:=>\s*(\S+)?)?\s*\(0x[0-9a-f]+\)\s*$")


def linked_libraries(binary):
    """Every shared library the program loads (the whole ldd closure), as paths.
    The kernel's vDSO has no file and is left out."""
    try:
        result = subprocess.run(["ldd", str(binary)], capture_output=True, text=True, check=False)
    except OSError as error:
        raise GeneratorError(f"ldd kann nicht gestartet werden: {error}")
    if result.returncode != 0:
        raise GeneratorError(f"ldd {binary} ist gescheitert: {result.stderr.strip() or result.stdout.strip()}")
    libraries = []
    for line in result.stdout.splitlines():
        if "not found" in line:
            raise GeneratorError(f"{binary}: Bibliothek nicht gefunden: {line.strip()}")
        match = LDD_LINE.match(line)
        if not match:
            continue
        name, target = match.group(1), match.group(2)
        path = target or name
        if not path.startswith("/"):
            continue  # linux-vdso.so.1
        libraries.append(Path(path))
    return libraries


def _candidate_paths(path):
    """The names dpkg may know a library by: as given, resolved, and with or
    without /usr (Debian 12 merges /lib into /usr/lib, dpkg keeps the old names)."""
    candidates = []
    for p in (str(path), os.path.realpath(path)):
        candidates.append(p)
        if p.startswith("/usr/"):
            candidates.append(p[4:])
        else:
            candidates.append("/usr" + p)
    unique = []
    for c in candidates:
        if c not in unique:
            unique.append(c)
    return unique


def owning_packages(paths):
    """The Debian package that owns each file (without its architecture); files no
    package owns are missing from the result. One dpkg call for all files."""
    wanted = {}
    for path in paths:
        for candidate in _candidate_paths(path):
            wanted.setdefault(candidate, str(path))
    if not wanted:
        return {}
    result = subprocess.run(["dpkg", "-S", *wanted], capture_output=True, text=True, check=False)
    owners = {}
    for line in result.stdout.splitlines():
        packages, _, owned = line.partition(": ")
        owned = owned.strip()
        if owned not in wanted or packages.startswith("diversion by"):
            continue
        owners.setdefault(wanted[owned], packages.split(",")[0].strip().split(":")[0])
    return owners


def owning_package(path):
    return owning_packages([path]).get(str(path))


def attribute_files(paths, what):
    """Maps every file to its package; a file no package owns stops the build."""
    owners = owning_packages(paths)
    packages = {}
    unowned = []
    for path in paths:
        package = owners.get(str(path))
        if package is None:
            unowned.append(str(path))
        else:
            packages.setdefault(package, []).append(str(path))
    if unowned:
        raise GeneratorError(
            f"{what} gehört zu keinem Debian-Paket, die Lizenz ist nicht zuzuordnen: "
            + ", ".join(unowned)
            + " (bitte die Bibliothek als Debian-Paket installieren oder die Lizenzliste ergänzen)"
        )
    return packages


def package_versions(packages):
    """Version and home page of each installed package, from one dpkg-query call."""
    if not packages:
        return {}
    result = subprocess.run(
        ["dpkg-query", "-W", "-f", "${Package}\t${Version}\t${Homepage}\n", *sorted(packages)],
        capture_output=True, text=True, check=False,
    )
    info = {}
    for line in result.stdout.splitlines():
        name, version, homepage = (line.split("\t") + ["", ""])[:3]
        info.setdefault(name, (version, homepage))
    missing = sorted(set(packages) - set(info))
    if missing:
        raise GeneratorError(f"dpkg-query kennt diese Pakete nicht: {', '.join(missing)}")
    return info


def copyright_file(package):
    path = Path("/usr/share/doc") / package / "copyright"
    if path.is_file():
        return path
    # Some packages keep their documentation under another package's folder.
    result = subprocess.run(["dpkg", "-L", package], capture_output=True, text=True, check=False)
    for line in result.stdout.splitlines():
        if line.startswith("/usr/share/doc/") and line.endswith("/copyright") and Path(line).is_file():
            return Path(line)
    return None


# --- licence expressions from Debian copyright files --------------------------------

SPDX_NAMES = {
    "expat": "MIT",
    "mit": "MIT",
    "x11": "X11",
    "isc": "ISC",
    "zlib": "Zlib",
    "bsl-1.0": "BSL-1.0",
    "boost-1.0": "BSL-1.0",
    "public-domain": "LicenseRef-public-domain",
    "publicdomain": "LicenseRef-public-domain",
    "apache-2": "Apache-2.0",
    "apache-2.0": "Apache-2.0",
    "mpl-1.1": "MPL-1.1",
    "mpl-2.0": "MPL-2.0",
    "curl": "curl",
    "openssl": "OpenSSL",
    "ssleay": "SSLeay",
    "libpng": "Libpng",
    "libpng-2.0": "libpng-2.0",
    "ijg": "IJG",
    "ftl": "FTL",
    "unicode": "Unicode-DFS-2016",
    "cc0-1.0": "CC0-1.0",
    "artistic": "Artistic-1.0",
    "bzip2-1.0.6": "bzip2-1.0.6",
    "hpnd": "HPND",
    "ofl-1.1": "OFL-1.1",
}
# Further SPDX identifiers that Debian copyright files use under the same name.
SPDX_IDS = {
    i.lower(): i
    for i in [
        "AFL-2.0", "AFL-2.1", "AFL-3.0", "CC-BY-3.0", "CC-BY-4.0", "CC-BY-SA-3.0", "CC-BY-SA-4.0", "ZPL-2.1",
        "OLDAP-2.8", "MPL-1.0", "EPL-1.0", "EPL-2.0", "Unlicense", "WTFPL", "0BSD", "BSD-1-Clause", "PSF-2.0",
        "Python-2.0", "FSFAP", "FSFUL", "FSFULLR", "MIT-0", "NTP", "BSD-Source-Code", "Beerware", "Vim",
        "Sleepycat", "TCL", "W3C", "ICU", "MIT-CMU", "HPND", "HPND-sell-variant", "Unicode-DFS-2015",
    ]
}
# Suffixes that make a BSD licence a variant SPDX knows; others are local names.
SPDX_BSD_VARIANTS = {"-patent", "-uc", "-clear", "-attribution", "-lbnl", "-modification", "-views", "-shortened"}
GNU_FAMILY = re.compile(r"^(a?gpl|lgpl|gfdl)-?(\d(?:\.\d)?)?(\+)?$", re.IGNORECASE)
BSD_FAMILY = re.compile(r"^bsd-?(\d)(?:-?clause)?(-.*)?$", re.IGNORECASE)
WITH_EXCEPTION = re.compile(r"^(.*?)\s+with\s+(.+?)\s*$", re.IGNORECASE)


def spdx_name(name):
    """One DEP-5 short licence name as an SPDX identifier (LicenseRef- when SPDX
    has none)."""
    name = name.strip().strip(",;")
    exception = WITH_EXCEPTION.match(name)
    if exception:
        base = spdx_name(exception.group(1))
        rest = re.sub(r"[^A-Za-z0-9.]+", "-", exception.group(2)).strip("-")
        if not rest.lower().endswith("exception"):
            rest += "-exception"
        return f"{base} WITH {rest}"
    key = name.lower()
    if key in SPDX_NAMES:
        return SPDX_NAMES[key]
    if key in SPDX_IDS:
        return SPDX_IDS[key]
    gnu = GNU_FAMILY.match(name)
    if gnu:
        family = gnu.group(1).upper()
        version = gnu.group(2) or {"LGPL": "2", "GPL": "2", "AGPL": "3", "GFDL": "1.3"}[family]
        if "." not in version:
            version += ".0"
        if family == "LGPL" and version == "2.0":
            version = "2.0"
        return f"{family}-{version}-{'or-later' if gnu.group(3) else 'only'}"
    bsd = BSD_FAMILY.match(name)
    if bsd:
        variant = bsd.group(2) or ""
        if variant and variant.lower() not in SPDX_BSD_VARIANTS:
            return "LicenseRef-BSD-" + bsd.group(1) + "-Clause" + re.sub(r"[^A-Za-z0-9.]+", "-", variant)
        return f"BSD-{bsd.group(1)}-Clause" + (variant[0] + variant[1:].upper() if variant == "-uc" else variant)
    if re.fullmatch(r"[A-Za-z0-9][A-Za-z0-9.+-]*", name):
        return "LicenseRef-" + name.replace("+", "-or-later")
    return "LicenseRef-" + (re.sub(r"[^A-Za-z0-9.]+", "-", name).strip("-") or "unknown")


def field_terms(value):
    """The first line of a DEP-5 License field ("GPL-2+ or LGPL-2.1+", "MIT and
    BSD-3-clause") as SPDX terms that all apply (to be joined with AND)."""
    value = value.strip()
    if not value:
        return []
    alternatives = [a for a in re.split(r"\s+or\s+|\s*\|\s*", value, flags=re.IGNORECASE) if a.strip()]
    if len(alternatives) > 1:
        return ["(" + " OR ".join(" AND ".join(field_terms(a)) for a in alternatives) + ")"]
    conjuncts = [c for c in re.split(r"\s+and\s+|\s*,\s*|\s*&\s*", value, flags=re.IGNORECASE) if c.strip()]
    if len(conjuncts) > 1:
        return [t for c in conjuncts for t in field_terms(c)]
    return [spdx_name(value)]


def dep5_fields(text):
    """The paragraphs of a machine-readable copyright file as lists of (field, value)."""
    paragraphs = []
    current = []
    for line in text.splitlines():
        if not line.strip():
            if current:
                paragraphs.append(current)
                current = []
            continue
        if line[0] in " \t":
            continue
        field, sep, value = line.partition(":")
        if sep and re.fullmatch(r"[A-Za-z][A-Za-z0-9-]*", field):
            current.append((field.lower(), value.strip()))
    if current:
        paragraphs.append(current)
    return paragraphs


COMMON_LICENSES = re.compile(r"/usr/share/common-licenses/([A-Za-z0-9.+_-]+?)[.,;)'\"`]*(?:\s|$)", re.MULTILINE)
FREE_TEXT_LICENSES = [
    (re.compile(r"Permission is hereby granted, free of charge", re.IGNORECASE), "MIT"),
    (re.compile(r"Redistribution and use in source and binary forms", re.IGNORECASE), "LicenseRef-BSD-like"),
    (re.compile(r"Permission to use, copy, modify, distribute,\s+and\s+sell\s+this\s+software", re.IGNORECASE),
     "HPND-sell-variant"),
    (re.compile(r"Permission to use, copy, modify,\s+and(/or)?\s+distribute\s+this\s+software", re.IGNORECASE), "HPND"),
]


def license_expression(text):
    """The licence of a Debian copyright file: the DEP-5 License fields of the Files
    paragraphs in order, joined with AND; for files that are not machine-readable,
    the well-known permission texts it holds and the licences under
    /usr/share/common-licenses it refers to. "" when none can be found."""
    names = []

    def add(expression):
        if expression and expression not in names:
            names.append(expression)

    paragraphs = dep5_fields(text)
    machine_readable = any(f == "format" and "copyright-format" in v for p in paragraphs for f, v in p)
    if machine_readable:
        for paragraph in paragraphs:
            fields = dict(paragraph)
            if "files" in fields and "license" in fields:
                for term in field_terms(fields["license"]):
                    add(term)
    if not names:
        for pattern, expression in FREE_TEXT_LICENSES:
            if pattern.search(text):
                add(expression)
        later = "any later version" in text
        for match in COMMON_LICENSES.finditer(text):
            name = match.group(1)
            add(spdx_name(name + "+" if later and GNU_FAMILY.match(name) else name))
    return " AND ".join(names)


def dep5_source(text):
    for paragraph in dep5_fields(text)[:1]:
        for field, value in paragraph:
            if field == "source" and re.match(r"https?://", value):
                return value.split()[0]
    return ""


def debian_record(package, category, versions):
    version, homepage = versions[package]
    path = copyright_file(package)
    files = []
    expression = ""
    repository = ""
    if path is not None:
        text = path.read_text(encoding="utf-8", errors="replace")
        files.append({"fileName": str(path), "text": text})
        expression = license_expression(text)
        repository = dep5_source(text)
    return {
        "name": package,
        "version": version,
        "categories": [category],
        "license": expression,
        "repository": repository,
        "homepage": homepage,
        "source": "debian",
        "licenseFiles": files,
    }


def source_tree_record(tree, category):
    """A component built from an unpacked Debian source package, with the licence
    of its debian/copyright."""
    component = windows.source_tree_record(tree, category)
    path = component.pop("copyrightFile")
    text = path.read_text(encoding="utf-8", errors="replace")
    return {
        **component,
        "license": license_expression(text),
        "repository": dep5_source(text),
        "licenseFiles": [{"fileName": str(path), "text": text}],
    }


def tree_argument(argument):
    """FILE=TREE: a file built from the unpacked Debian source package in TREE."""
    file, sep, tree = argument.partition("=")
    if not sep:
        raise GeneratorError(f"{argument}: erwartet DATEI=QUELLBAUM")
    return file, tree


# --- npm packages --------------------------------------------------------------------

LICENSE_FILE = re.compile(r"^(licen[cs]e|copying|notice)([._-].*)?$", re.IGNORECASE)


def npm_record(name, node_modules):
    folder = Path(node_modules) / name
    manifest_path = folder / "package.json"
    if not manifest_path.is_file():
        raise GeneratorError(f"Das eingebettete npm-Paket {name} fehlt in {node_modules} (npm ci ausführen)")
    manifest = json.loads(manifest_path.read_text(encoding="utf-8"))
    license_value = manifest.get("license", "")
    if isinstance(license_value, dict):
        license_value = license_value.get("type", "")
    repository = manifest.get("repository", "")
    if isinstance(repository, dict):
        repository = repository.get("url", "")
    repository = re.sub(r"^git\+", "", repository or "")
    files = []
    for entry in sorted(folder.iterdir(), key=lambda p: p.name.lower()):
        if entry.is_file() and LICENSE_FILE.match(entry.name):
            files.append({"fileName": entry.name, "text": entry.read_text(encoding="utf-8", errors="replace")})
    return {
        "name": manifest.get("name", name),
        "version": manifest.get("version", ""),
        "categories": ["runtime"],
        "license": license_value,
        "repository": repository,
        "homepage": manifest.get("homepage", ""),
        "source": "npm",
        "licenseFiles": files,
    }


def npm_dev_dependencies(package_json):
    if not package_json or not Path(package_json).is_file():
        return 0
    manifest = json.loads(Path(package_json).read_text(encoding="utf-8"))
    return len(manifest.get("devDependencies", {}))


# --- the report ----------------------------------------------------------------------


def target_platform(target="linux"):
    if target == "windows":
        return WINDOWS_TARGET
    machine = platform.machine() or "unknown"
    release = {}
    try:
        for line in Path("/etc/os-release").read_text().splitlines():
            key, _, value = line.partition("=")
            release[key] = value.strip().strip('"')
    except OSError:
        pass
    system = release.get("NAME", "Linux").split()[0]
    version = release.get("VERSION_ID", "")
    return f"linux-{machine} ({system} {version})".replace(" )", ")")


def program(argument):
    """--binary PATH or --binary NAME=PATH (a stand-in file for the program NAME)."""
    name, sep, path = argument.partition("=")
    return (name, Path(path)) if sep else (Path(argument).name, Path(argument))


def method_text(binaries, headers, npm_packages, link_maps=(), source_trees=False):
    if link_maps:
        programs = ", ".join(program(m)[0] for m in link_maps)
        text = (
            f"Laufzeit: Link-Map des Linkers der gebauten Programme ({programs}), jede statisch gelinkte "
            "Bibliothek per dpkg -S ihrem Debian-Paket zugeordnet, Version per dpkg-query, Lizenz aus "
            "/usr/share/doc/<Paket>/copyright; Windows-Systembibliotheken ausgenommen"
        )
    else:
        programs = ", ".join(program(b)[0] for b in binaries)
        text = (
            f"Laufzeit: ldd der gebauten Programme ({programs}), jede geladene Bibliothek per dpkg -S "
            "ihrem Debian-Paket zugeordnet, Version per dpkg-query, Lizenz aus /usr/share/doc/<Paket>/copyright"
        )
    if source_trees:
        text += "; aus Debian-Quellpaketen gebaute Bibliotheken mit debian/copyright ihres Quellbaums"
    if headers:
        text += "; Build: eingebundene Header-only-Bibliotheken per dpkg -S"
    if npm_packages:
        text += "; Seite: eingebettete npm-Pakete aus node_modules/<Paket>/package.json und ihren Lizenzdateien"
    return text


def finish(record):
    record["categories"] = sorted(set(record["categories"]))
    record["releaseRole"] = ", ".join(record["categories"])
    record["license"] = record["license"] or NO_EXPRESSION
    record["licenseExpression"] = record["license"]
    has_expression = record["license"] != NO_EXPRESSION
    record["status"] = RESOLVED if has_expression or record["licenseFiles"] else UNRESOLVED
    order = [
        "name", "version", "categories", "releaseRole", "license", "licenseExpression",
        "repository", "homepage", "source", "licenseFiles", "status",
    ]
    return {key: record[key] for key in order}


def statically_linked_packages(args, link_map, name):
    """The Debian packages of the static libraries in a Windows program's link map
    (the libraries built from source packages and the project's own are left out)."""
    inputs = windows.linked_inputs(link_map)
    sources = [tree_argument(a) for a in args.source_library]
    for_dpkg, _ = windows.split_inputs(inputs, sources, args.own_dir, args.dependency_dir)
    return attribute_files(for_dpkg, f"Eine in {name} gelinkte Bibliothek")


def foreign_dll_failures(args):
    """A Windows program that imports a DLL not part of Windows ships a component
    the list cannot see."""
    failures = []
    for argument in args.windows_binary:
        name, binary = program(argument)
        for dll in windows.foreign_dlls(binary):
            failures.append(f"{name} lädt {dll}, das nicht zu Windows gehört und nicht in der Liste steht")
    return failures


def build_report(args):
    records = {}

    def merge(record):
        key = (record["source"], record["name"])
        if key in records:
            records[key]["categories"] += record["categories"]
        else:
            records[key] = record

    debian = []
    for argument in args.binary:
        name, binary = program(argument)
        libraries = linked_libraries(binary)
        for package in attribute_files(libraries, f"Eine von {name} geladene Bibliothek"):
            debian.append((package, "runtime"))
    for argument in args.link_map:
        name, link_map = program(argument)
        for package in statically_linked_packages(args, link_map, name):
            debian.append((package, "runtime"))
    for failure in foreign_dll_failures(args):
        raise GeneratorError(failure)
    for argument in args.source_library:
        merge(source_tree_record(tree_argument(argument)[1], "runtime"))
    for argument in args.source_header:
        merge(source_tree_record(tree_argument(argument)[1], "build"))
    headers = [windows.installed_original(h, args.dependency_dir) for h in args.build_header]
    for package in attribute_files(headers, "Ein eingebundener Header"):
        debian.append((package, "build"))
    versions = package_versions({package for package, _ in debian})
    for package, category in debian:
        merge(debian_record(package, category, versions))
    for name in args.npm_package:
        merge(npm_record(name, args.node_modules))

    packages = sorted((finish(r) for r in records.values()), key=lambda r: (r["name"].lower(), r["source"]))
    epoch = os.environ.get("SOURCE_DATE_EPOCH")
    now = (
        datetime.datetime.fromtimestamp(int(epoch), datetime.timezone.utc)
        if epoch
        else datetime.datetime.now(datetime.timezone.utc)
    )
    generated = now.strftime("%Y-%m-%dT%H:%M:%S.") + f"{now.microsecond // 1000:03d}Z"
    method = method_text(args.binary, args.build_header, args.npm_package, args.link_map,
                         bool(args.source_library or args.source_header))
    unresolved = [p["name"] for p in packages if p["status"] == UNRESOLVED]
    summary = {
        "target": target_platform(args.target),
        "method": method,
        "runtimeCount": sum("runtime" in p["categories"] for p in packages),
        "buildCount": sum("build" in p["categories"] for p in packages),
        "devExcludedCount": npm_dev_dependencies(args.package_json),
        "totalReleaseRelevantCount": len(packages),
        "withLicense": sum(p["license"] != NO_EXPRESSION for p in packages),
        "withLicenseOrNoticeFile": sum(p["status"] == RESOLVED for p in packages),
        "unresolved": len(unresolved),
        "unresolvedPackages": unresolved,
    }
    summary_file = {"generatedAt": generated, **summary, "summary": dict(summary)}
    report = {
        "generatedAt": generated,
        "generator": GENERATOR,
        "target": summary["target"],
        "method": method,
        "source": method,
        "summary": dict(summary),
        "packages": packages,
    }
    return report, summary_file


def license_text(report):
    s = report["summary"]
    lines = [
        f"Drittanbieter-Lizenzinformationen fuer {PRODUCT_NAME}",
        f"Generiert: {report['generatedAt']}",
        f"Zielplattform: {report['target']}",
        f"Methode: {report['method']}",
        f"Release-relevante Drittanbieter-Komponenten gesamt: {s['totalReleaseRelevantCount']}",
        f"Laufzeit-Komponenten: {s['runtimeCount']}",
        f"Build-Komponenten: {s['buildCount']}",
        f"Dev-Abhaengigkeiten ausgeschlossen: {s['devExcludedCount']}",
        f"Komponenten mit Lizenzangabe: {s['withLicense']}",
        f"Komponenten mit Lizenzangabe oder lokaler Lizenz-/Notice-Datei: {s['withLicenseOrNoticeFile']}",
        f"Ungeklaerte Komponenten: {s['unresolved']}",
        "Diese Datei nennt alle Drittanbieter-Komponenten, aus denen dieses Programm gebaut ist, mit ihren Lizenztexten.",
        "Es gelten die Lizenzbedingungen der jeweiligen Komponenten; die Nutzungsbedingungen von Taktwerk schraenken sie nicht ein.",
    ]
    for package in report["packages"]:
        lines += ["", "=" * 80, f"{package['name']} {package['version']}"]
        lines.append(f"Kategorie: {package['releaseRole']}")
        lines.append(f"Lizenz: {package['license']}")
        if package["repository"]:
            lines.append(f"Repository: {package['repository']}")
        if package["homepage"]:
            lines.append(f"Homepage: {package['homepage']}")
        lines.append("")
        for file in package["licenseFiles"]:
            lines.append(f"--- {file['fileName']} ---")
            lines.append(file["text"].rstrip("\n"))
    return "\n".join(lines) + "\n"


def asset_source(output_dir, target="linux"):
    """A C++ source holding the two JSON files (by .incbin: the texts are large).
    PE objects (Windows) know no section stack: the data goes into .rdata and the
    assembler is sent back to .text, as the compiler expects after top-level asm."""
    if target == "windows":
        enter, leave = '.section .rdata,\\"dr\\"', ".text"
    else:
        enter, leave = ".pushsection .rodata", ".popsection"
    entries = [("/" + REPORT_NAME, output_dir / REPORT_NAME), ("/" + SUMMARY_NAME, output_dir / SUMMARY_NAME)]
    digest = hashlib.sha256()
    for _, path in entries:
        digest.update(path.read_bytes())
    parts = [
        "// Generated at build time by tools/licenses/generateLicenses.py; do not edit.",
        '#include "assetTable.h"',
        "",
        "// The files' hash: a new list changes this source, so the object (and a compiler",
        "// cache, which cannot see into .incbin) is rebuilt.",
        f'[[maybe_unused]] static const char licenseAssetsHash[] = "{digest.hexdigest()}";',
        "",
    ]
    for i, (_, path) in enumerate(entries):
        quoted = str(path.resolve()).replace("\\", "\\\\").replace('"', '\\"')
        parts.append(
            f'__asm__("{enter}\\n.balign 16\\ntaktwerkLicenseAsset{i}:\\n'
            f'.incbin \\"{quoted}\\"\\ntaktwerkLicenseAsset{i}End:\\n{leave}\\n");'
        )
        parts.append(f'extern "C" const char taktwerkLicenseAsset{i}[] __asm__("taktwerkLicenseAsset{i}");')
        parts.append(f'extern "C" const char taktwerkLicenseAsset{i}End[] __asm__("taktwerkLicenseAsset{i}End");')
    parts += ["", "namespace taktwerk {", "", "const std::vector<EmbeddedAsset>& licenseAssets() {"]
    parts.append("    static const std::vector<EmbeddedAsset> assets = {")
    for i, (name, _) in enumerate(entries):
        parts.append(
            f'        {{"{name}", std::string_view(taktwerkLicenseAsset{i}, '
            f"static_cast<std::size_t>(taktwerkLicenseAsset{i}End - taktwerkLicenseAsset{i}))}},"
        )
    parts += ["    };", "    return assets;", "}", "", "} // namespace taktwerk", ""]
    return "\n".join(parts)


def write_file(path, text):
    """Writes through a temporary file, so that a stopped build leaves no half file."""
    path = Path(path)
    tmp = path.with_suffix(path.suffix + ".tmp")
    tmp.write_text(text, encoding="utf-8")
    tmp.replace(path)


# --- the check -----------------------------------------------------------------------


def unlisted_library_failures(name, verb, libraries, listed):
    """A program's libraries ("lädt" or "enthält" them) that no Debian package owns,
    or whose package the report lacks as a runtime component."""
    failures = []
    owners = owning_packages(libraries)
    for library in libraries:
        package = owners.get(str(library))
        if package is None:
            failures.append(f"{name} {verb} {library}, das keinem Debian-Paket gehört")
        elif "runtime" not in listed.get(("debian", package), {}).get("categories", []):
            failures.append(f"{name} {verb} {library} aus {package}, das als Laufzeit-Komponente fehlt")
    return failures


def check(args):
    """The failures of an existing report against the programs and packages."""
    report = json.loads(Path(args.check).read_text(encoding="utf-8"))
    failures = []
    listed = {(p["source"], p["name"]): p for p in report["packages"]}
    for argument in args.binary:
        name, binary = program(argument)
        failures += unlisted_library_failures(name, "lädt", linked_libraries(binary), listed)
    for argument in args.link_map:
        name, link_map = program(argument)
        inputs = windows.linked_inputs(link_map)
        sources = [tree_argument(a) for a in args.source_library]
        for_dpkg, _ = windows.split_inputs(inputs, sources, args.own_dir, args.dependency_dir)
        failures += unlisted_library_failures(name, "enthält", for_dpkg, listed)
    failures += foreign_dll_failures(args)
    for option, category in ((args.source_library, "runtime"), (args.source_header, "build")):
        for argument in option:
            file, tree = tree_argument(argument)
            expected = windows.source_tree_record(tree, category)["name"]
            if category not in listed.get(("debian-source", expected), {}).get("categories", []):
                failures.append(f"{file} aus dem Quellpaket {expected} fehlt als {category}-Komponente")
    for header in args.build_header:
        package = owning_package(windows.installed_original(header, args.dependency_dir))
        if "build" not in listed.get(("debian", package), {}).get("categories", []):
            failures.append(f"der eingebundene Header {header} ({package}) fehlt als Build-Komponente")
    for name in args.npm_package:
        if ("npm", name) not in listed:
            failures.append(f"das in die Seite eingebettete npm-Paket {name} fehlt")
    for package in report["packages"]:
        texts = [f for f in package.get("licenseFiles", []) if f.get("text", "").strip()]
        if not texts:
            failures.append(f"{package['name']} hat keinen Lizenztext")
        if not package.get("license"):
            failures.append(f"{package['name']} hat keine Lizenzangabe")
    summary_path = Path(args.check).with_name(SUMMARY_NAME)
    summary = json.loads(summary_path.read_text(encoding="utf-8"))
    if summary["totalReleaseRelevantCount"] != len(report["packages"]):
        failures.append("die Zusammenfassung zählt eine andere Zahl von Komponenten als die Liste")
    text = Path(args.check).with_name(TEXT_NAME).read_text(encoding="utf-8")
    for package in report["packages"]:
        if f"\n{'=' * 80}\n{package['name']} {package['version']}\n" not in text:
            failures.append(f"{package['name']} fehlt in {TEXT_NAME}")
    return failures


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--binary", action="append", default=[], help="a built program whose libraries count")
    parser.add_argument("--build-header", action="append", default=[], help="a header-only library's header")
    parser.add_argument("--npm-package", action="append", default=[], help="an npm package embedded into the page")
    parser.add_argument("--node-modules", default="node_modules")
    parser.add_argument("--package-json", default="")
    parser.add_argument("--output-dir", help="where the three licence files go")
    parser.add_argument("--asset-source", help="also write the C++ source embedding the JSON files here")
    parser.add_argument("--check", metavar="REPORT", help="check an existing report instead of writing one")
    parser.add_argument("--target", choices=["linux", "windows"], default="linux")
    parser.add_argument("--link-map", action="append", default=[],
                        help="[NAME=]MAP: a Windows program's link map; its static libraries count")
    parser.add_argument("--windows-binary", action="append", default=[],
                        help="[NAME=]EXE: a Windows program that may import Windows system DLLs only")
    parser.add_argument("--source-library", action="append", default=[],
                        help="ARCHIVE=TREE: a linked library built from an unpacked Debian source package")
    parser.add_argument("--source-header", action="append", default=[],
                        help="HEADER=TREE: a header-only library from an unpacked Debian source package")
    parser.add_argument("--own-dir", help="the project's build folder: its libraries are no components")
    parser.add_argument("--dependency-dir", help="where dependencies built from source are installed")
    args = parser.parse_args(argv)
    try:
        if args.check:
            failures = check(args)
            for failure in failures:
                print(f"Lizenzliste unvollständig: {failure}", file=sys.stderr)
            if failures:
                return 1
            print(f"Lizenzliste vollständig: {args.check}")
            return 0
        if not args.output_dir:
            parser.error("--output-dir fehlt")
        output_dir = Path(args.output_dir)
        output_dir.mkdir(parents=True, exist_ok=True)
        report, summary = build_report(args)
        # Always written: the build compares the files' times with the programs'.
        write_file(output_dir / REPORT_NAME, json.dumps(report, ensure_ascii=False, indent=2) + "\n")
        write_file(output_dir / SUMMARY_NAME, json.dumps(summary, ensure_ascii=False, indent=2) + "\n")
        write_file(output_dir / TEXT_NAME, license_text(report))
        if args.asset_source:
            write_file(args.asset_source, asset_source(output_dir, args.target))
        return 0
    except (GeneratorError, windows.ComponentError) as error:
        print(f"Lizenzliste kann nicht erzeugt werden: {error}", file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main())
