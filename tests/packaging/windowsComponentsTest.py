"""The Windows build's licence list: components from the link map, libraries built
from Debian source packages, and the check that fails when one is missing."""

import json
import shutil
import tempfile
import unittest
from pathlib import Path

import generateLicenses as gen
import windowsComponents as windows

MINGW_RUNTIME = Path("/usr/x86_64-w64-mingw32/lib/libmsvcrt.a")

COPYRIGHT = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: sample
Source: https://example.org/sample

Files: *
Copyright: 2020 Someone
License: public-domain
 The author disclaims copyright to this source code.
"""


def source_tree(folder, name="sample", version="1.2.3-1"):
    """An unpacked source package with changelog, control and copyright."""
    tree = Path(folder) / f"{name}-src"
    (tree / "debian").mkdir(parents=True)
    (tree / "debian" / "changelog").write_text(f"{name} ({version}) bookworm; urgency=medium\n\n  * x\n")
    (tree / "debian" / "control").write_text(f"Source: {name}\nHomepage: https://example.org/{name}\n")
    (tree / "debian" / "copyright").write_text(COPYRIGHT)
    return tree


class LinkMapTest(unittest.TestCase):
    def test_archives_and_loaded_objects_relative_to_the_map(self):
        with tempfile.TemporaryDirectory() as folder:
            link = Path(folder) / "build" / "shell"
            link.mkdir(parents=True)
            (link / "taktwerk.map").write_text(
                "Archive member included to satisfy reference by file (symbol)\n\n"
                "../libsecurity.a(authFlows.cpp.obj)\n"
                "                              main.cpp.obj (taktwerk::unlock)\n"
                "/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a(string-inst.o)\n"
                "../libsecurity.a(authMeta.cpp.obj)\n\n"
                "Memory Configuration\n"
                "LOAD /usr/x86_64-w64-mingw32/lib/crt2.o\n"
                "LOAD CMakeFiles/taktwerk.dir/main.cpp.obj\n"
                " .text          0x0000000140001000     0x1234 ../libsecurity.a(authFlows.cpp.obj)\n"
            )
            inputs = windows.linked_inputs(link / "taktwerk.map")
            self.assertEqual(inputs, [
                (Path(folder) / "build" / "libsecurity.a").resolve(),
                Path("/usr/lib/gcc/x86_64-w64-mingw32/12-posix/libstdc++.a"),
                Path("/usr/x86_64-w64-mingw32/lib/crt2.o"),
                (link / "CMakeFiles/taktwerk.dir/main.cpp.obj").resolve(),
            ])

    def test_a_map_without_inputs_or_a_missing_map_is_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            empty = Path(folder) / "empty.map"
            empty.write_text("Memory Configuration\n")
            for path in (empty, Path(folder) / "missing.map"):
                with self.subTest(path.name), self.assertRaises(windows.ComponentError):
                    windows.linked_inputs(path)

    def test_inputs_split_into_own_from_source_and_packaged(self):
        build = Path("/build")
        own = build / "libsecurity.a"
        sqlite = build / "deps/prefix/lib/libsqlite3.a"
        runtime = Path("/usr/lib/libstdc++.a")
        for_dpkg, from_source = windows.split_inputs(
            [own, sqlite, runtime], [(str(sqlite), "/src/sqlite3")], str(build), str(build / "deps"))
        self.assertEqual(for_dpkg, [runtime])
        self.assertEqual(from_source, {Path("/src/sqlite3"): [str(sqlite)]})
        with self.assertRaisesRegex(windows.ComponentError, "libsqlite3.a"):
            windows.split_inputs([own, sqlite], [], str(build), str(build / "deps"))


class CopiedHeaderTest(unittest.TestCase):
    def test_an_unchanged_copy_counts_as_the_installed_file(self):
        with tempfile.TemporaryDirectory() as folder:
            root, deps = Path(folder) / "usr", Path(folder) / "deps"
            (root / "include" / "lib").mkdir(parents=True)
            (deps / "prefix" / "include" / "lib").mkdir(parents=True)
            (root / "include" / "lib" / "lib.hpp").write_text("// original\n")
            copied = deps / "prefix" / "include" / "lib" / "lib.hpp"
            cases = [
                ("unchanged copy", "// original\n", root / "include" / "lib" / "lib.hpp"),
                ("changed copy", "// changed\n", copied.resolve()),
            ]
            for label, content, expected in cases:
                with self.subTest(label):
                    copied.write_text(content)
                    self.assertEqual(windows.installed_original(copied, deps, root), expected)


class SourceTreeTest(unittest.TestCase):
    def test_name_version_homepage_and_licence_from_the_tree(self):
        with tempfile.TemporaryDirectory() as folder:
            record = gen.source_tree_record(source_tree(folder), "runtime")
            self.assertEqual((record["name"], record["version"], record["homepage"], record["source"]),
                             ("sample", "1.2.3-1", "https://example.org/sample", "debian-source"))
            self.assertEqual(record["license"], "LicenseRef-public-domain")
            self.assertEqual(record["repository"], "https://example.org/sample")
            self.assertEqual(record["licenseFiles"][0]["text"], COPYRIGHT)

    def test_a_tree_without_copyright_is_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            tree = source_tree(folder)
            (tree / "debian" / "copyright").unlink()
            with self.assertRaises(windows.ComponentError):
                windows.source_tree_record(tree, "runtime")


@unittest.skipUnless(MINGW_RUNTIME.is_file(), "needs Debian's MinGW-w64 (mingw-w64-x86-64-dev)")
class WindowsListTest(unittest.TestCase):
    """The whole generator over a link map of the MinGW runtime and a library
    built from a source package."""

    def setUp(self):
        self.folder = tempfile.TemporaryDirectory()
        out = Path(self.folder.name)
        self.tree = source_tree(out)
        self.library = out / "deps" / "libsample.a"
        self.library.parent.mkdir()
        self.library.write_bytes(b"!<arch>\n")
        link_map = out / "program.map"
        link_map.write_text(f"{MINGW_RUNTIME}(lib64_libmsvcrt_os_a-mingw_helpers.o)\n{self.library}(sample.o)\n")
        self.args = ["--target", "windows", "--link-map", f"taktwerk.exe={link_map}",
                     "--source-library", f"{self.library}={self.tree}", "--own-dir", str(out),
                     "--dependency-dir", str(out / "deps")]
        self.assertEqual(gen.main(self.args + ["--output-dir", str(out / "list"),
                                               "--asset-source", str(out / "assets.cpp")]), 0)
        self.report_path = out / "list" / gen.REPORT_NAME

    def tearDown(self):
        self.folder.cleanup()

    def test_the_runtime_package_and_the_source_package_are_listed(self):
        report = json.loads(self.report_path.read_text(encoding="utf-8"))
        listed = {(p["source"], p["name"]): p["categories"] for p in report["packages"]}
        self.assertEqual(listed, {("debian", "mingw-w64-x86-64-dev"): ["runtime"],
                                  ("debian-source", "sample"): ["runtime"]})
        self.assertEqual(report["target"], gen.WINDOWS_TARGET)
        self.assertEqual(gen.main(self.args + ["--check", str(self.report_path)]), 0)

    def test_the_asset_source_uses_a_section_of_the_pe_format(self):
        source = (Path(self.folder.name) / "assets.cpp").read_text()
        self.assertIn('.section .rdata,\\"dr\\"', source)
        self.assertNotIn(".pushsection", source)

    def test_check_fails_when_a_component_is_left_out(self):
        for left_out in ("mingw-w64-x86-64-dev", "sample"):
            with self.subTest(left_out):
                changed = Path(self.folder.name) / f"without-{left_out}"
                shutil.copytree(self.report_path.parent, changed)
                report = json.loads((changed / gen.REPORT_NAME).read_text(encoding="utf-8"))
                report["packages"] = [p for p in report["packages"] if p["name"] != left_out]
                (changed / gen.REPORT_NAME).write_text(json.dumps(report), encoding="utf-8")
                self.assertEqual(gen.main(self.args + ["--check", str(changed / gen.REPORT_NAME)]), 1)


if __name__ == "__main__":
    unittest.main()
