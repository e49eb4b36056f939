# The stand-in for a test whose program was missing at configure time:
#   cmake -DMESSAGE=... -P FailMissingTool.cmake
# fails with the message, which names the Debian package to install.
message(FATAL_ERROR "${MESSAGE}")
