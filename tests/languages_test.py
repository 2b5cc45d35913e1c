"""Every language of the program is complete everywhere a language appears.

Usage: python3 languages_test.py ROOT LANGUAGE... (the build's list, RTG_LANGUAGES; its first is
the default edition's)

For each language: the program's table (every text of the dialogue and of both lines, the usage
among them) and its place among the command line's languages; the page's words and its button;
the class report's words and its button; the SCORM package's edition; the manual page; the
desktop's launcher; the MSI's shortcut; the note beside the .exe. A language found in one place
and not in the list, or missing from a place, fails with the file and what it lacks. The check
is then run on a copy of the sources with one text taken out of each table, and must say so.
"""
import json
import os
import pathlib
import re
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "support"))
from script_checks import check, finish  # noqa: E402

# The note beside the .exe, in each language (another language's would be README-xx.txt).
NOTES = {"pl": "CZYTAJ.txt", "en": "README.txt"}


def note_of(language):
    return NOTES.get(language, f"README-{language}.txt")


def man_page_of(language):
    """English is the manual's default; another language's page is in its own folder."""
    return "packaging/man/rtg-weryfikator.1" if language == "en" else \
        f"packaging/man/{language}/rtg-weryfikator.1"


def launcher_of(language, default):
    suffix = "" if language == default else f"-{language}"
    return f"packaging/linux/rtg-weryfikator{suffix}.desktop"


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8") as file:
        return file.read()


def block(text, opening):
    """The text of the braces that follow opening."""
    start = text.index("{", text.index(opening))
    depth = 0
    for at in range(start, len(text)):
        depth += {"{": 1, "}": -1}.get(text[at], 0)
        if depth == 0:
            return text[start:at + 1]
    raise ValueError(f"no end to {opening!r}")


def fields_of(header, struct):
    return re.findall(r"std::string_view (\w+);", block(header, f"struct {struct} {{"))


def program_gaps(root, languages):
    """The program's tables: each language's, with every field given; the command line's list."""
    gaps = []
    header = read(root, "exercise/texts.hpp")
    command_line = read(root, "app/command_line.cpp")
    tables = dict(re.findall(r'language\{\{"(\w+)", "[^"]*"\}, &texts::(\w+)\}', command_line))
    for extra in sorted(set(tables) - set(languages)):
        gaps.append(f"app/command_line.cpp: {extra} is not in the build's list of languages")
    dialogue_fields = fields_of(header, "dialogue")
    line_fields = fields_of(header, "line_texts")
    for language in languages:
        if language not in tables:
            gaps.append(f"app/command_line.cpp: no {language} among the languages")
            continue
        table = tables[language]
        opening = f"inline constexpr dialogue {table}{{"
        if opening not in header:
            gaps.append(f"exercise/texts.hpp: no table {table} for {language}")
            continue
        text = block(header, opening)
        for field in dialogue_fields:
            if not re.search(rf"\.{field} = ", text):
                gaps.append(f"exercise/texts.hpp: {table} lacks .{field}")
        for line in ("k_alpha", "k_beta"):
            if f".{line} =" not in text:
                gaps.append(f"exercise/texts.hpp: {table} lacks .{line}")
                continue
            texts = block(text, f".{line} =")
            for field in line_fields:
                if not re.search(rf"\.{field} = ", texts):
                    gaps.append(f"exercise/texts.hpp: {table}.{line} lacks .{field}")
    return gaps


def words_of(root, path, table):
    """The keys of a page's table of words in each language, as node reads the module."""
    module = pathlib.Path(root, path).resolve().as_uri()
    script = (f"const {{ {table} }} = await import({json.dumps(module)});"
              f"\nconst keys = (t) => Object.fromEntries(Object.entries(t).map(([k, v]) =>"
              f" [k, v && typeof v === 'object' ? Object.keys(v) : null]));"
              f"\nprocess.stdout.write(JSON.stringify(Object.fromEntries("
              f"Object.entries({table}).map(([l, t]) => [l, keys(t)]))));")
    done = subprocess.run(["node", "--input-type=module", "-e", script], capture_output=True,
                          text=True, check=True)
    return json.loads(done.stdout)


def words_gaps(path, words, languages, reference):
    gaps = []
    for extra in sorted(set(words) - set(languages)):
        gaps.append(f"{path}: {extra} is not in the build's list of languages")
    for language in languages:
        if language not in words:
            gaps.append(f"{path}: no words for {language}")
            continue
        for key, inner in words[reference].items():
            if key not in words[language]:
                gaps.append(f"{path}: {language} lacks {key}")
            elif inner is not None and set(inner) & set(languages) and \
                    set(words[language][key] or []) != set(languages):
                missing = sorted(set(languages) - set(words[language][key] or []))
                gaps.append(f"{path}: {language}.{key} lacks {', '.join(missing)}")
        for key in words[language]:
            if key not in words[reference]:
                gaps.append(f"{path}: {reference} lacks {key}")
    return gaps


def button_gaps(root, path, languages):
    markup = read(root, path)
    found = set(re.findall(r'data-language="(\w+)"', markup))
    return [f"{path}: no button for {language}" for language in languages if language not in found] + \
        [f"{path}: a button for {extra}, not in the build's list" for extra in sorted(found - set(languages))]


def packaging_gaps(root, languages):
    gaps = []
    default = languages[0]
    scorm = read(root, "packaging/scorm/make-scorm-package")
    editions = set(re.findall(r'^    "(\w+)": \{"identifier"', scorm, re.M))
    for language in languages:
        if language not in editions:
            gaps.append(f"packaging/scorm/make-scorm-package: no edition for {language}")
    reference_sections = None
    for language in languages:
        path = man_page_of(language)
        if not os.path.exists(os.path.join(root, path)):
            gaps.append(f"{path}: missing, the manual page in {language}")
            continue
        page = read(root, path)
        sections = len(re.findall(r"^\.SH ", page, re.M))
        reference_sections = reference_sections or sections
        if sections != reference_sections:
            gaps.append(f"{path}: {sections} sections, where the others have {reference_sections}")
        if f"\\-\\-lang={language}" not in page:
            gaps.append(f"{path}: does not name --lang={language}")
    wxs = read(root, "packaging/windows/rtg-weryfikator.wxs")
    for language in languages:
        path = launcher_of(language, default)
        if not os.path.exists(os.path.join(root, path)):
            gaps.append(f"{path}: missing, the launcher in {language}")
        else:
            launcher = read(root, path)
            runs = "Exec=rtg-weryfikator" + ("" if language == default else f" --lang={language}")
            for key in ("Name", "GenericName", "Comment", "Keywords"):
                if not re.search(rf"^{key}=.+", launcher, re.M):
                    gaps.append(f"{path}: lacks {key}")
            if not re.search(rf"^{re.escape(runs)}$", launcher, re.M):
                gaps.append(f"{path}: does not run {runs[5:]!r}")
        if language != default and f'Arguments="--lang={language}"' not in wxs:
            gaps.append(f"packaging/windows/rtg-weryfikator.wxs: no shortcut for {language}")
        note = note_of(language)
        if not os.path.exists(os.path.join(root, "packaging", note)):
            gaps.append(f"packaging/{note}: missing, the note in {language}")
        if f'Name="{note}"' not in wxs:
            gaps.append(f"packaging/windows/rtg-weryfikator.wxs: does not install {note}")
    return gaps


def gaps_in(root, languages):
    reference = languages[0]
    page_words = words_of(root, "page/words.js", "pageTexts")
    report_words = words_of(root, "teacher/class-report-words.js", "texts")
    return (program_gaps(root, languages)
            + words_gaps("page/words.js", page_words, languages, reference)
            + button_gaps(root, "page/page.html", languages)
            + words_gaps("teacher/class-report-words.js", report_words, languages, reference)
            + button_gaps(root, "teacher/class-report.html", languages)
            + packaging_gaps(root, languages))


def with_texts_taken_out(root, languages):
    """A copy of the files checked, one text taken out of each table of the last language: the
    check must name each."""
    last = languages[-1]
    copy = tempfile.mkdtemp()
    for path in ("exercise", "app", "page", "teacher", "packaging"):
        shutil.copytree(os.path.join(root, path), os.path.join(copy, path),
                        ignore=shutil.ignore_patterns("node_modules"))
    header_path = os.path.join(copy, "exercise/texts.hpp")
    command_line = read(root, "app/command_line.cpp")
    table = dict(re.findall(r'language\{\{"(\w+)", "[^"]*"\}, &texts::(\w+)\}', command_line))[last]
    header = read(copy, "exercise/texts.hpp")
    start = header.index(f"inline constexpr dialogue {table}{{")
    header = header[:start] + re.sub(r"\n    \.usage = [^\n]*(\n        \"[^\n]*)*", "", header[start:], count=1)
    with open(header_path, "w", encoding="utf-8") as file:
        file.write(header)
    words = read(copy, "page/words.js")
    at = words.index(f"  {last}: {{")
    words = words[:at] + re.sub(r"\n    review: [^\n]*", "", words[at:], count=1)
    with open(os.path.join(copy, "page/words.js"), "w", encoding="utf-8") as file:
        file.write(words)
    os.remove(os.path.join(copy, man_page_of(last)))
    return copy, [f"exercise/texts.hpp: {table} lacks .usage", f"page/words.js: {last} lacks review",
                  f"{man_page_of(last)}: missing, the manual page in {last}"]


def main(root, *languages):
    gaps = gaps_in(root, list(languages))
    check(not gaps, "languages incomplete:\n  " + "\n  ".join(gaps))
    copy, expected = with_texts_taken_out(root, list(languages))
    try:
        found = gaps_in(copy, list(languages))
    finally:
        shutil.rmtree(copy)
    check(found == expected, f"texts taken out, the check found {found}, not {expected}")
    return finish()


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
