"""The SCORM package read as Moodle's player reads it: imsmanifest.xml at the zip's root, read
without validation, a SCO found by the literal attribute adlcp:scormtype="sco", SCORM 1.2 by its
schemaversion, every identifierref resolved and every href in the zip, the title in Polish with
its letters, and the page the release page itself, byte for byte. The English package has an
English title, and its item's parameters open the English edition (#en).

Usage: python3 scorm_package_test.py PACKAGE.zip PAGE pl|en"""

import os
import sys
import zipfile
import xml.etree.ElementTree as ElementTree

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
from script_checks import check, finish  # noqa: E402

CP = "{http://www.imsproject.org/xsd/imscp_rootv1p1p2}"


# What each edition's manifest says: words its title must hold, and its item's parameters.
EDITIONS = {"pl": (("obliczeń", "ćwiczenia"), None), "en": (("verifier", "X-ray diffraction"), "#en")}


def main(package, page, language):
    title_words, parameters = EDITIONS[language]
    with zipfile.ZipFile(package) as archive:
        names = archive.namelist()
        check("imsmanifest.xml" in names, f"no imsmanifest.xml at the zip's root: {names}")
        manifest = archive.read("imsmanifest.xml")
        files = {name: archive.read(name) for name in names}
    text = manifest.decode("utf-8")
    # Moodle matches the attribute by its text: the prefix must be adlcp, bound to ADL's namespace.
    check('adlcp:scormtype="sco"' in text, "no literal adlcp:scormtype=\"sco\"")
    check('xmlns:adlcp="http://www.adlnet.org/xsd/adlcp_rootv1p2"' in text,
          "the prefix adlcp is not ADL's SCORM 1.2 namespace")
    root = ElementTree.fromstring(manifest)
    metadata = root.find(f"{CP}metadata")
    check(metadata is not None and metadata.findtext(f"{CP}schema") == "ADL SCORM",
          "no <schema>ADL SCORM</schema>")
    check(metadata is not None and metadata.findtext(f"{CP}schemaversion") == "1.2",
          "no <schemaversion>1.2</schemaversion>")
    organizations = root.findall(f"{CP}organizations/{CP}organization")
    check(len(organizations) == 1, f"{len(organizations)} organizations")
    items = root.findall(f".//{CP}item")
    check(len(items) == 1, f"{len(items)} items")
    resources = {resource.get("identifier"): resource
                 for resource in root.findall(f"{CP}resources/{CP}resource")}
    check(len(resources) == 1, f"{len(resources)} resources")
    for item in items:
        check(item.get("identifierref") in resources,
              f"the item's identifierref {item.get('identifierref')!r} resolves to nothing")
    for resource in resources.values():
        check(resource.get("type") == "webcontent", f"a resource of type {resource.get('type')!r}")
        hrefs = [resource.get("href")] + [f.get("href") for f in resource.findall(f"{CP}file")]
        for href in hrefs:
            check(href in files, f"{href!r} is not in the zip")
    listed = {f.get("href") for f in root.findall(f".//{CP}file")}
    check(listed == set(names) - {"imsmanifest.xml"}, f"files listed {listed}, in the zip {names}")
    title = organizations[0].findtext(f"{CP}title") if organizations else ""
    check(all(word in title for word in title_words), f"the {language} title is {title!r}")
    for item in items:
        check(item.get("parameters") == parameters,
              f"the item's parameters are {item.get('parameters')!r}, not {parameters!r}")
    with open(page, "rb") as file:
        check(files.get("rtg-weryfikator.html") == file.read(),
              "the page in the package is not the release page")
    return finish(f" ({len(names)} files, {os.path.getsize(package)} bytes)")


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:4]))
