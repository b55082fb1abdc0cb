# Writes a text file for the Windows package with CR LF line ends, the ones
# Notepad and the other Windows programs expect:
#
#   cmake -DINPUT=FILE -DOUTPUT=FILE [-DGROFF=PROGRAM] -P text-file.cmake
#
# With GROFF, INPUT is a manual page, rendered to plain text first: no bold,
# underline or other terminal codes, 78 columns, the page as one piece
# without page breaks, lines not justified and words not hyphenated (so
# that a word can be found with Notepad's search, and no hyphen character
# outside ASCII appears). Otherwise INPUT is taken as it is.
if(GROFF)
  set(left_aligned ${OUTPUT}.ad-l)
  file(WRITE ${left_aligned} ".ad l\n")
  execute_process(
    COMMAND ${GROFF} -k -t -man -Tutf8 -rLL=78n -rcR=1 -rHY=0 -P-c -P-b -P-o -P-u ${left_aligned}
            ${INPUT}
    OUTPUT_VARIABLE text
    ERROR_VARIABLE warnings
    RESULT_VARIABLE result)
  file(REMOVE ${left_aligned})
  if(NOT result EQUAL 0 OR NOT warnings STREQUAL "")
    message(FATAL_ERROR "Rendering ${INPUT} failed (${result}): ${warnings}")
  endif()
else()
  file(READ ${INPUT} text)
endif()
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${OUTPUT} "${text}")
