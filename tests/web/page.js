// What the page's browser test and benchmark share: a static server for build/web/site on the
// loopback address, Debian's Chromium through Playwright's library, and a player that reads
// the game through the page's test seam and plays it with the real mouse.
"use strict";

const fs = require("node:fs");
const http = require("node:http");
const path = require("node:path");
const {chromium} = require("playwright-core");

const SITE = process.env.BP_WEB_SITE || path.join(__dirname, "..", "..", "build", "web", "site");
const CHROMIUM = process.env.BP_CHROMIUM || "/usr/bin/chromium";
// No updates, syncing or first-run pages: the browser talks to the test's server only.
const CHROMIUM_ARGS = ["--disable-background-networking", "--disable-component-update", "--disable-sync",
  "--no-first-run", "--disable-quic"];
const TYPES = {".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm",
  ".data": "application/octet-stream", ".png": "image/png"};

// Serves the site on 127.0.0.1 at a free port; answers {url, close}.
function serveSite(root = SITE) {
  const server = http.createServer((request, response) => {
    const name = decodeURIComponent(new URL(request.url, "http://page").pathname);
    const file = path.join(root, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(root + path.sep)) {
      response.writeHead(403).end();
      return;
    }
    fs.readFile(file, (error, bytes) => {
      if (error) {
        response.writeHead(404).end();
        return;
      }
      response.writeHead(200, {"Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
        "Cache-Control": "no-store"});
      response.end(bytes);
    });
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({
      url: `http://127.0.0.1:${server.address().port}/`,
      close: () => new Promise((done) => server.close(done)),
    }));
  });
}

function launchBrowser() {
  return chromium.launch({executablePath: CHROMIUM, args: CHROMIUM_ARGS});
}

// A page that keeps every console line it logs.
async function openPage(context) {
  const page = await context.newPage();
  page.consoleLines = [];
  page.on("console", (message) => page.consoleLines.push(message.text()));
  page.on("pageerror", (error) => page.consoleLines.push(`pageerror: ${error.message}`));
  return page;
}

// The analytics events the page has logged, in order ("analytics.log: <stamp>\t<event>").
function analyticsEvents(page) {
  return page.consoleLines.filter((line) => line.startsWith("analytics.log: ")).map((line) => line.split("\t")[1]);
}

async function waitForFirstFrame(page, timeout = 60000) {
  await page.waitForFunction(() => window.Module && Module.frames && Module.frames.firstDrawnAt !== null, null,
    {timeout});
}

async function seam(page, name, ...args) {
  const text = await page.evaluate(([fn, values]) => Module.ccall(fn, "string", values.map(() => "string"), values),
    [name, args]);
  return JSON.parse(text);
}

const state = (page) => seam(page, "bp_test_state");

// Waits until the seam's state passes the test.
async function waitForState(page, test, what, timeout = 60000) {
  const until = Date.now() + timeout;
  for (;;) {
    const now = await state(page);
    if (test(now)) return now;
    if (Date.now() > until) throw new Error(`timed out waiting for ${what}; last state ${JSON.stringify(now)}`);
    await page.waitForTimeout(50);
  }
}

// Clicks the named button as a player would, once it is shown and has stopped moving (a layer
// that slides in); fails when it is not shown in time.
async function click(page, name, timeout = 30000) {
  const until = Date.now() + timeout;
  let last = null;
  for (;;) {
    const at = await seam(page, "bp_test_button", name);
    if (at && last && at[0] === last[0] && at[1] === last[1]) {
      await page.mouse.click(at[0], at[1]);
      return;
    }
    if (Date.now() > until) throw new Error(`no button ${name} at rest on the screen`);
    last = at;
    await page.waitForTimeout(150);
  }
}

// One drop by mouse, chosen by the bot's strategy, once the score has caught up; answers the
// state after it, or null when no drop can be made (the game is over).
async function dropOnePiece(page, strategy) {
  const before = await waitForState(page, (s) => s.gameType !== undefined && (!s.countingUp || s.gameOver),
    "the score to catch up");
  if (before.gameOver) return null;
  // Between deals the tray slides in and takes no drop for a moment.
  let drag = await seam(page, "bp_test_next_drag", strategy);
  for (let tries = 0; !drag && tries < 40; tries++) {
    if ((await state(page)).gameOver) return null;
    await page.waitForTimeout(100);
    drag = await seam(page, "bp_test_next_drag", strategy);
  }
  if (!drag) return null;
  await page.mouse.move(drag.down[0], drag.down[1]);
  await page.mouse.down();
  await page.mouse.move(drag.up[0], drag.up[1], {steps: 6});
  await page.mouse.up();
  return waitForState(page, (s) => s.score > before.score || s.gameOver, "the drop to score");
}

module.exports = {SITE, serveSite, launchBrowser, openPage, analyticsEvents, waitForFirstFrame, seam, state,
  waitForState, click, dropOnePiece};
