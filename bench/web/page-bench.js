// The page's figures in headless Chromium (its software WebGL), each against a reference of the
// same run: the download's compressed size; the time from navigation to the first menu frame
// against a page that draws one SDL frame; a frame of the busiest screens drawn whole and shown
// at 540 x 960 against the same screens in the desktop window under Mesa (the desktop figures
// come in as JSON from bench_window_paths, run by bench/web/run just before); and the frames
// over 50 ms after the first while the menu, the settings and a game run.
// Usage: node page-bench.js [DESKTOP_JSON]
"use strict";

const fs = require("node:fs");
const path = require("node:path");
const zlib = require("node:zlib");
const page = require("../../tests/web/page.js");

const ROUNDS = Number(process.env.BP_BENCH_ROUNDS || 5);
const FRAMES = 30;
const BENCH_SITE = path.join(page.SITE, "..", "bench-site");

function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  const middle = Math.floor(sorted.length / 2);
  return sorted.length % 2 ? sorted[middle] : (sorted[middle - 1] + sorted[middle]) / 2;
}

function compressedSize(folder) {
  let raw = 0, packed = 0;
  for (const name of fs.readdirSync(folder)) {
    const bytes = fs.readFileSync(path.join(folder, name));
    raw += bytes.length;
    packed += zlib.gzipSync(bytes, {level: 9}).length;
  }
  return {raw, packed};
}

// Milliseconds from navigation to the first frame, on a fresh page (nothing cached or stored).
async function firstFrame(browser, url, ready) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}});
  const tab = await context.newPage();
  await tab.goto(url);
  await tab.waitForFunction(ready, null, {timeout: 60000});
  const at = await tab.evaluate(ready);
  await context.close();
  return at;
}

async function screens(browser, site) {
  const context = await browser.newContext({viewport: {width: 540, height: 960}});
  const tab = await page.openPage(context);
  await tab.goto(`${site.url}?classic`);
  await page.waitForFirstFrame(tab);
  // The frame gaps that hold a measuring call (frames drawn back to back) are no player's frames.
  const measured = [];
  const time = async () => {
    const [gapsBefore, ms] = await tab.evaluate((count) => [Module.frames.gaps.length,
      Number(Module.ccall("bp_test_time_frames", "string", ["string"], [String(count)]))], FRAMES);
    measured.push(gapsBefore);
    return ms;
  };
  const out = {};
  await page.click(tab, "clickSetBtn");
  await page.click(tab, "CheckBox5");
  await tab.waitForTimeout(600);
  out.SettingsOverSunset = await time();
  await tab.waitForTimeout(100);
  const settingsGaps = await tab.evaluate(() => Module.frames.gaps.slice(1));
  const settingsMeasured = measured.splice(0);
  await tab.reload();
  await page.waitForFirstFrame(tab);
  await page.click(tab, "normalBtn");
  await page.click(tab, "playBtn");
  for (let drops = 0; drops < 60; drops++) {
    const after = await page.dropOnePiece(tab, "greedy");
    if (!after) break;
    if (after.lastLines > 0) {
      out.GameWithBursts = await time();
      break;
    }
  }
  while (await page.dropOnePiece(tab, "random")) { /* to the end of the game */ }
  await tab.waitForTimeout(1500);
  out.GameOverLayer = await time();
  // The frames of the whole visit after the first: the engine's part of each, and the time from
  // one frame to the next (which holds the decode jobs run between frames), in milliseconds.
  const frames = await tab.evaluate(() => ({times: Module.frames.times.slice(1), gaps: Module.frames.gaps.slice(1)}));
  // Gap i of a load follows frame i + 1; the first gap of each load is dropped with its frame.
  const player = (gaps, skip) => gaps.filter((_, i) => !skip.includes(i + 1));
  frames.gaps = player(settingsGaps, settingsMeasured).concat(player(frames.gaps, measured));
  await context.close();
  return {screens: out, frames};
}

// The desktop window's frame of each screen at 540 x 960, in milliseconds, from
// bench_window_paths' JSON (BM_PresentedFrame/<screen>/540, manual time).
function desktopFrames(file) {
  if (!file || !fs.existsSync(file)) return {};
  const names = ["SettingsOverSunset", "GameWithBursts", "GameOverLayer"];
  const out = {};
  for (const b of JSON.parse(fs.readFileSync(file, "utf8")).benchmarks || []) {
    const m = /^BM_PresentedFrame\/screen:(\d)\/width:540\//.exec(b.name);
    if (!m || b.error_occurred || b.run_type === "aggregate") continue;
    const scale = {ns: 1e-6, us: 1e-3, ms: 1, s: 1000}[b.time_unit || "ns"];
    out[names[Number(m[1])]] = b.real_time * scale;
  }
  return out;
}

async function main() {
  const size = compressedSize(page.SITE);
  const site = await page.serveSite();
  const bare = await page.serveSite(BENCH_SITE);
  const browser = await page.launchBrowser();
  try {
    const game = [], reference = [];
    for (let i = 0; i < ROUNDS; i++) {
      game.push(await firstFrame(browser, `${site.url}?classic`, () => window.Module && Module.frames &&
        Module.frames.firstDrawnAt));
      reference.push(await firstFrame(browser, `${bare.url}bare.html`, () => window.bareFrameAt));
    }
    const visit = await screens(browser, site);
    const desktop = desktopFrames(process.argv[2]);

    console.log(`site: ${(size.packed / 1e6).toFixed(2)} MB compressed (gzip -9), ${(size.raw / 1e6).toFixed(2)} MB as ` +
      "files");
    console.log(`first menu frame: median ${median(game).toFixed(0)} ms from navigation (${game.map(Math.round)}); ` +
      `one SDL frame: ${median(reference).toFixed(0)} ms (${reference.map(Math.round)}); ` +
      `ratio ${(median(game) / median(reference)).toFixed(2)}`);
    console.log("frame drawn whole and shown, 540 x 960 (page in Chromium / desktop window under Mesa):");
    for (const [name, ms] of Object.entries(visit.screens)) {
      const d = desktop[name];
      console.log(`  ${name.padEnd(20)} ${ms.toFixed(2)} ms` +
        (d ? ` / ${d.toFixed(2)} ms = ${(ms / d).toFixed(2)}` : " (no desktop figure)"));
    }
    for (const [what, values] of [["engine's part of a frame", visit.frames.times],
      ["frame to frame", visit.frames.gaps]]) {
      console.log(`${what}, after the first frame: ${values.length} frames, median ${median(values).toFixed(2)} ms, ` +
        `slowest ${Math.max(...values).toFixed(1)} ms, over 50 ms: ${values.filter((ms) => ms > 50).length}`);
    }
  } finally {
    await browser.close();
    await site.close();
    await bare.close();
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
