"""Rules of the licence list generator (tools/licenses/generateLicenses.py)."""

import json
import shutil
import sys
import tempfile
import unittest
from pathlib import Path

import generateLicenses as gen

MACHINE_READABLE = """Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/
Upstream-Name: sample
Source: https://example.org/sample

Files: *
Copyright: 2020 Someone
License: GPL-2+

Files: lib/*
Copyright: 2021 Someone Else
License: Expat or BSD-3-clause

Files: doc/*
Copyright: 2021 Someone Else
License: GPL-2+

Files: m4/*
Copyright: 2019 FSF
License: GPL-3+ with Autoconf exception

License: GPL-2+
 This program is free software; you can redistribute it ...
 On Debian systems, see /usr/share/common-licenses/GPL-2.
"""

OLD_STYLE_LGPL = """This is the sample library, packaged for Debian.

    This library is free software; you can redistribute it and/or
    modify it under the terms of the GNU Lesser General Public
    License as published by the Free Software Foundation; either
    version 2.1 of the License, or (at your option) any later version.

  On Debian systems, the complete text of the GNU Lesser
  General Public License can be found in `/usr/share/common-licenses/LGPL-2.1'.
"""

OLD_STYLE_MIT = """Copyright (c) 2001 Someone

Permission is hereby granted, free of charge, to any person obtaining a copy
of this software and associated documentation files.
"""


class LicenseExpressionTest(unittest.TestCase):
    def test_copyright_files(self):
        cases = [
            ("DEP-5: every Files licence once, alternatives kept together", MACHINE_READABLE,
             "GPL-2.0-or-later AND (MIT OR BSD-3-Clause) AND GPL-3.0-or-later WITH Autoconf-exception"),
            ("old style: the common licence it names, 'any later version'", OLD_STYLE_LGPL, "LGPL-2.1-or-later"),
            ("old style: a well-known permission text", OLD_STYLE_MIT, "MIT"),
            ("old style: the X11 permission text",
             "Permission to use, copy, modify, distribute, and sell this software and its\n", "HPND-sell-variant"),
            ("no licence to be found", "Copyright 2001 Someone. All rights reserved.\n", ""),
        ]
        for label, text, expected in cases:
            with self.subTest(label):
                self.assertEqual(gen.license_expression(text), expected)

    def test_short_names(self):
        cases = [
            ("Expat", "MIT"),
            ("LGPL-2.1+", "LGPL-2.1-or-later"),
            ("LGPL-2", "LGPL-2.0-only"),
            ("GPL-3", "GPL-3.0-only"),
            ("BSD-3-clause", "BSD-3-Clause"),
            ("BSD3", "BSD-3-Clause"),
            ("BSD-2-clause-Patent", "BSD-2-Clause-Patent"),
            ("BSD-3-clause-apple", "LicenseRef-BSD-3-Clause-apple"),
            ("CC-BY-SA-4.0", "CC-BY-SA-4.0"),
            ("Apache-2.0", "Apache-2.0"),
            ("zlib", "Zlib"),
            ("public-domain", "LicenseRef-public-domain"),
            ("OpenLDAP-2.8", "LicenseRef-OpenLDAP-2.8"),
            ("permissive (see below)", "LicenseRef-permissive-see-below"),
        ]
        for name, expected in cases:
            with self.subTest(name):
                self.assertEqual(gen.spdx_name(name), expected)


class AttributionTest(unittest.TestCase):
    def test_a_file_no_package_owns_stops_the_generator(self):
        with tempfile.TemporaryDirectory() as folder:
            stray = Path(folder) / "libstray.so.1"
            stray.write_bytes(b"")
            with self.assertRaises(gen.GeneratorError) as raised:
                gen.attribute_files([Path(shutil.which("dpkg")), stray], "Eine geladene Bibliothek")
            self.assertIn(str(stray), str(raised.exception))
            self.assertIn("keinem Debian-Paket", str(raised.exception))

    def test_installed_files_map_to_their_packages(self):
        packages = gen.attribute_files([Path(shutil.which("dpkg")), Path("/usr/bin/dpkg-query")], "x")
        self.assertEqual(list(packages), ["dpkg"])


class NpmPackageTest(unittest.TestCase):
    def test_manifest_and_licence_files(self):
        with tempfile.TemporaryDirectory() as folder:
            package = Path(folder) / "sample"
            package.mkdir()
            (package / "package.json").write_text(json.dumps({
                "name": "sample", "version": "1.2.3", "license": "ISC",
                "repository": {"type": "git", "url": "git+https://example.org/sample.git"},
                "homepage": "https://example.org",
            }))
            (package / "LICENSE").write_text("ISC licence text\n")
            (package / "NOTICE.md").write_text("notice\n")
            (package / "README.md").write_text("not a licence\n")
            record = gen.finish(gen.npm_record("sample", folder))
            self.assertEqual(record["version"], "1.2.3")
            self.assertEqual(record["license"], "ISC")
            self.assertEqual(record["repository"], "https://example.org/sample.git")
            self.assertEqual(record["source"], "npm")
            self.assertEqual([f["fileName"] for f in record["licenseFiles"]], ["LICENSE", "NOTICE.md"])
            self.assertEqual(record["status"], "geklärt")

    def test_a_missing_package_is_an_error(self):
        with tempfile.TemporaryDirectory() as folder:
            with self.assertRaises(gen.GeneratorError):
                gen.npm_record("absent", folder)

    def test_without_licence_and_files_the_entry_is_unresolved(self):
        record = gen.finish({"name": "x", "version": "1", "categories": ["runtime"], "license": "",
                             "repository": "", "homepage": "", "source": "npm", "licenseFiles": []})
        self.assertEqual((record["license"], record["status"]), ("NOASSERTION", "UNGEKLÄRT"))


class GeneratedFilesTest(unittest.TestCase):
    """The whole generator over this Python interpreter as the program."""

    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        out = Path(cls.folder.name)
        modules = out / "node_modules" / "sample"
        modules.mkdir(parents=True)
        (modules / "package.json").write_text(json.dumps({"name": "sample", "version": "1.0.0", "license": "MIT"}))
        (modules / "LICENSE").write_text("MIT licence text\n")
        cls.binary = str(Path(sys.executable).resolve())
        cls.args = ["--binary", f"program={cls.binary}", "--npm-package", "sample",
                    "--node-modules", str(out / "node_modules")]
        status = gen.main(cls.args + ["--output-dir", str(out / "list"), "--asset-source", str(out / "assets.cpp")])
        assert status == 0
        cls.report_path = out / "list" / gen.REPORT_NAME
        cls.report = json.loads(cls.report_path.read_text(encoding="utf-8"))
        cls.summary = json.loads((out / "list" / gen.SUMMARY_NAME).read_text(encoding="utf-8"))
        cls.text = (out / "list" / gen.TEXT_NAME).read_text(encoding="utf-8")

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def check(self, report):
        folder = Path(self.folder.name) / "changed"
        folder.mkdir(exist_ok=True)
        path = folder / gen.REPORT_NAME
        path.write_text(json.dumps(report), encoding="utf-8")
        for name in (gen.SUMMARY_NAME, gen.TEXT_NAME):
            shutil.copy(self.report_path.with_name(name), folder / name)
        args = gen.argparse.Namespace(check=str(path), binary=[f"program={self.binary}"], build_header=[],
                                      npm_package=["sample"], link_map=[], windows_binary=[],
                                      source_library=[], source_header=[], own_dir=None, dependency_dir=None)
        return gen.check(args)

    def test_report_holds_the_loaded_libraries_packages_and_the_npm_package(self):
        names = {p["name"]: p for p in self.report["packages"]}
        self.assertIn("libc6", names)
        self.assertEqual(names["libc6"]["categories"], ["runtime"])
        self.assertTrue(names["libc6"]["licenseFiles"][0]["text"].strip())
        self.assertEqual(names["libc6"]["licenseFiles"][0]["fileName"], "/usr/share/doc/libc6/copyright")
        self.assertEqual(names["sample"]["source"], "npm")
        self.assertEqual(self.report["packages"], sorted(self.report["packages"], key=lambda p: p["name"].lower()))

    def test_summary_counts(self):
        packages = self.report["packages"]
        self.assertEqual(self.summary["totalReleaseRelevantCount"], len(packages))
        self.assertEqual(self.summary["runtimeCount"], len(packages))
        self.assertEqual(self.summary["buildCount"], 0)
        self.assertEqual(self.summary["unresolved"], 0)
        self.assertEqual(self.summary["summary"]["target"], self.summary["target"])
        self.assertNotIn("generatedAt", self.summary["summary"])
        self.assertRegex(self.summary["generatedAt"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$")
        self.assertRegex(self.report["target"], r"^linux-\S+ \(.+\)$")

    def test_text_file_layout(self):
        lines = self.text.splitlines()
        self.assertEqual(lines[0], "Drittanbieter-Lizenzinformationen fuer Taktwerk")
        self.assertTrue(lines[1].startswith("Generiert: "))
        self.assertEqual(lines[10], f"Ungeklaerte Komponenten: {self.summary['unresolved']}")
        block = "\n".join(["=" * 80, "sample 1.0.0", "Kategorie: runtime", "Lizenz: MIT", "",
                           "--- LICENSE ---", "MIT licence text"])
        self.assertIn(block, self.text)

    def test_the_asset_source_embeds_both_files(self):
        source = (Path(self.folder.name) / "assets.cpp").read_text()
        self.assertIn('"/third-party-licenses.json"', source)
        self.assertIn('"/third-party-license-summary.json"', source)
        self.assertIn(str(self.report_path.resolve()), source)

    def test_check_passes_on_the_generated_list(self):
        self.assertEqual(self.check(self.report), [])

    def test_check_finds_a_missing_library_package_npm_package_and_licence_text(self):
        cases = [
            ("libc6 left out", lambda p: p["name"] != "libc6", None, "libc6"),
            ("npm package left out", lambda p: p["name"] != "sample", None, "sample"),
            ("licence text emptied", lambda p: True, "sample", "keinen Lizenztext"),
        ]
        for label, keep, emptied, expected in cases:
            with self.subTest(label):
                report = json.loads(json.dumps(self.report))
                report["packages"] = [p for p in report["packages"] if keep(p)]
                for package in report["packages"]:
                    if package["name"] == emptied:
                        package["licenseFiles"] = [{"fileName": "LICENSE", "text": " \n"}]
                failures = self.check(report)
                self.assertTrue(any(expected in f for f in failures), failures)


if __name__ == "__main__":
    unittest.main()
