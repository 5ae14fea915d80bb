#!/bin/sh
# The web version's tests: builds the site with the unit tests for node, runs
# those in node, then the browser tests in Debian's chromium. The browser tests
# hold the site's screenshots against the desktop program's, so build/ must
# hold the desktop build first (the README's test command makes it).
# Needs `sh tools/install-deps.sh --web`.
set -e
cd "$(dirname "$0")/../.."
sh tools/web/build.sh --tests
ctest --test-dir build-web --output-on-failure
npm ci --prefix tests/web
node --test tests/web/game.test.mjs
