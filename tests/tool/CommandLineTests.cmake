# merivo-tool run as a program: exit status 0 for success, 1 for a failure
# (with the user's sentence on standard error and no file changed), 2 for
# wrong use. Each test runs tool/run-tool.sh with the status it expects.
set(tool_runner "${CMAKE_CURRENT_SOURCE_DIR}/tool/run-tool.sh")
set(tool_scratch "${CMAKE_CURRENT_BINARY_DIR}/tmp/tool-command-line")

function(merivo_tool_test name expected)
  add_test(NAME "merivo-tool.${name}"
           COMMAND bash "${tool_runner}" "$<TARGET_FILE:merivo-tool>" "${tool_scratch}/${name}" "${expected}" ${ARGN})
endfunction()

merivo_tool_test(no-arguments 2)
merivo_tool_test(unknown-command 2 frobnicate)
merivo_tool_test(help 0 --help)
merivo_tool_test(command-help 0 simulate --help)
merivo_tool_test(version 0 --version)
merivo_tool_test(missing-file-argument 2 info)
merivo_tool_test(bad-mode 2 simulate @demo --frame 0 --mode sideways --updates 1)
merivo_tool_test(bad-number 2 fit-endoscope @demo --frame 1 --depth deep)
merivo_tool_test(unknown-option 2 demo --fast @out)
merivo_tool_test(demo 0 demo @out)
merivo_tool_test(info 0 info @demo)
merivo_tool_test(dump 0 dump @demo)
merivo_tool_test(upgrade 0 upgrade @demo @out)
merivo_tool_test(endoscope-new 0 endoscope-new @out)
merivo_tool_test(fit-endoscope 0 fit-endoscope @demo --frame 2 --depth 0.3)
merivo_tool_test(simulate 0 simulate @demo --frame 3 --mode both --updates 2 --out @out)
merivo_tool_test(missing-file 1 info @missing)
merivo_tool_test(no-such-frame 1 simulate @demo --frame 14 --mode colon --updates 1)
merivo_tool_test(sixty-sixth-node 1 insert-node @demo --segment 3)
merivo_tool_test(unwritable-output 1 upgrade @demo @missing/out.mvo)

# The whole round: every command in turn on files the tool made itself.
add_test(NAME merivo-tool.workflow
         COMMAND bash "${CMAKE_CURRENT_SOURCE_DIR}/tool/tool-workflow.sh" "$<TARGET_FILE:merivo-tool>"
                 "${tool_scratch}/workflow")
