# The class report as shipped: class-report.html with its script, without the comment lines and
# indentation the source keeps for its readers, and the parser as its package has it (its
# licence comment kept). The script's parts, separated by "|", share one scope, the page's, as if
# written in one file.
#   cmake -DSOURCE=class-report.html -DPARSER=papaparse.min.js -DREADER=read.js
#     -DSCRIPT_PARTS=class-report-words.js|...|class-report.js -DTARGET=out.html -P assemble.cmake
file(READ "${SOURCE}" page)
file(READ "${READER}" reader)
string(REPLACE "|" ";" parts "${SCRIPT_PARTS}")
set(script "'use strict';\n(function () {\n")
foreach(part IN LISTS parts)
  file(READ "${part}" text)
  string(APPEND script "${text}")
endforeach()
string(APPEND script "})();\n")
file(READ "${PARSER}" parser)
string(REPLACE "@RTG_READ_SCRIPT@" "${reader}" page "${page}")
string(REPLACE "@RTG_CLASS_REPORT_SCRIPT@" "${script}" page "${page}")
string(REGEX REPLACE "<!--[^>]*-->\n" "" page "${page}")
string(REGEX REPLACE "\n[ ]*/\\*[^\n]*\\*/\n" "\n" page "${page}")
string(REGEX REPLACE "\n[ ]*//[^\n]*" "" page "${page}")
string(REGEX REPLACE "\n[ ]+" "\n" page "${page}")
string(REPLACE "@RTG_PAPAPARSE@" "${parser}" page "${page}")
file(WRITE "${TARGET}" "${page}")
