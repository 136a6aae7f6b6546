// The browser test of the web build: the system's Chromium, headless with software WebGL,
// plays the page served from this process and checks what a player would see and keep:
// a WebGL 2 context, a first frame that is not blank, touch and mouse drags that start the
// runner and steer it the way they go (right, then left, by a lane or more), a piece
// collected, two fingers that stay two fingers, a canvas resize that waits for the finger to
// lift, and the stored level, coins and settings kept across a reload.
// Usage: node browser-test.mjs PAGE_DIR [SCREENSHOT_DIR]
import { execFileSync } from "node:child_process";
import { createServer } from "node:http";
import { mkdtempSync, readFileSync, rmSync, existsSync, mkdirSync } from "node:fs";
import { tmpdir } from "node:os";
import { extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";
import { decodePng } from "./png.mjs";

const pageDir = resolve(process.argv[2] || "build-web/page");
const shotDir = process.argv[3] ? resolve(process.argv[3]) : null;
if (!existsSync(join(pageDir, "maskrun.wasm"))) {
  console.error(`browser-test: no web build in ${pageDir} (run make web)`);
  process.exit(1);
}
// The whole test is bounded: a hung page fails instead of stalling CI.
const deadline = setTimeout(() => {
  console.error("browser-test: still running after 300 s; stopping");
  process.exit(1);
}, 300_000);

function findChromium() {
  for (const name of ["chromium", "chromium-browser"]) {
    try {
      return execFileSync("sh", ["-c", `command -v ${name}`]).toString().trim();
    } catch {}
  }
  console.error("browser-test: no chromium on PATH (run scripts/install-deps)");
  process.exit(1);
}

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream",
                ".png": "image/png", ".webmanifest": "application/manifest+json" };
const server = createServer((req, res) => {
  const path = new URL(req.url, "http://localhost").pathname;
  const file = join(pageDir, path === "/" ? "index.html" : path.slice(1));
  if (!file.startsWith(pageDir) || !existsSync(file)) {
    res.writeHead(404).end();
    return;
  }
  res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const origin = `http://127.0.0.1:${server.address().port}`;

const profile = mkdtempSync(join(tmpdir(), "maskrun-browser-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: findChromium(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync",
         // WebGL on the CPU: without a GPU, Chromium only offers it with this switch.
         "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  viewport: { width: 540, height: 960 },
  hasTouch: true,
});
const page = context.pages()[0] || (await context.newPage());
const problems = [];
// The program's warnings (no sound, a store that cannot save...) are faults here too.
function watch(p, label) {
  p.on("pageerror", (e) => problems.push(`${label}page error: ${e.message}`));
  p.on("console", (m) => {
    // Chromium's note that audio waits for a gesture is expected: the sound starts at the first touch.
    if (m.text().startsWith("The AudioContext was not allowed to start")) return;
    // So are the GL driver's performance notes (reading the picture back for a screenshot).
    if (/^\[\.WebGL-[^\]]*\]GL Driver Message \([^)]*Performance/.test(m.text())) return;
    // And the page's message on the unknown bot the test asks for on purpose.
    if (m.text() === "maskrun: autoplay: must be good, bad or player (got 'nope')") return;
    // And the browser's own note on a context the test takes away on purpose.
    if (/WebGL: CONTEXT_LOST_WEBGL/.test(m.text())) return;
    if (m.type() === "error" || m.type() === "warning")
      problems.push(`${label}console ${m.type()}: ${m.text()}`);
  });
}
watch(page, "");

let passed = 0, failed = 0;
async function check(name, body) {
  try {
    await body();
    passed++;
    console.log(`ok - ${name}`);
  } catch (e) {
    failed++;
    console.log(`not ok - ${name}: ${e.message}`);
  }
}
function expect(condition, message) {
  if (!condition) throw new Error(message);
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
const events = () => page.evaluate(() => Module.maskrunEvents.map((e) => e.name));
async function waitFor(what, fn, ms) {
  const end = Date.now() + ms;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > end) throw new Error(`${what}: not within ${ms / 1000} s`);
    await sleep(100);
  }
}
async function open(query) {
  await page.goto(`${origin}/${query}`);
  await waitFor("first frame", () => page.evaluate(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0), 60_000);
}
async function shoot(name) {
  const png = await page.screenshot();
  if (shotDir) {
    mkdirSync(shotDir, { recursive: true });
    await page.screenshot({ path: join(shotDir, name) });
  }
  return decodePng(png);
}

await check("the page loads, draws with WebGL 2, and its first frame is not blank", async () => {
  await open("");
  const gl = await page.evaluate(() => {
    const ctx = document.getElementById("canvas").getContext("webgl2");
    return ctx ? ctx.getParameter(ctx.VERSION) : null;
  });
  expect(gl && gl.startsWith("WebGL 2"), `no WebGL 2 context on the canvas (got ${gl})`);
  await waitFor("a few frames", () => page.evaluate(() => Module._maskrun_frames() >= 10), 30_000);
  const img = await shoot("first-frame.png");
  // A drawn scene has many colours over most of the canvas; a blank one has one or two.
  const colours = new Set();
  for (let i = 0; i < img.pixels.length; i += 4 * 97) colours.add((img.pixels[i] << 16) | (img.pixels[i + 1] << 8) | img.pixels[i + 2]);
  expect(colours.size > 50, `the first frame has only ${colours.size} colours`);
});

const runnerX = () => page.evaluate(() => Module.ccall("maskrun_object_x", "number", ["string"], ["Runner"]));
// Drags a finger (touch or mouse, through `move`) from `from` to `to` in 8 px steps every
// 50 ms, as a finger would, then holds it there for the steering's blend to settle.
async function dragBy(move, from, to) {
  const step = to > from ? 8 : -8;
  for (let x = from + step; step > 0 ? x <= to : x >= to; x += step) {
    await move(x);
    await sleep(50);
  }
  await sleep(1500);
}
// A lane is 1.9 m: a drag of 160 px on the 540 px page moves the runner more than that.
const kLane = 1.9;

await check("a touch drag starts the runner, steers it right then left by a lane, and collects a piece", async () => {
  const cdp = await context.newCDPSession(page);
  const touch = (type, x, y) => cdp.send("Input.dispatchTouchEvent", {
    type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 1 }] });
  const startX = await runnerX();
  expect(Number.isFinite(startX), "no Runner in the scene");
  const before = (await events()).length;
  await touch("touchStart", 270, 700);
  await waitFor("TouchBegin", async () => (await events()).slice(before).includes("TouchBegin"), 10_000);
  await dragBy((x) => touch("touchMove", x, 700), 270, 430);
  const rightX = await runnerX();
  expect(rightX - startX >= kLane, `a touch drag right moved the runner from x ${startX} to ${rightX}, not a lane right`);
  await dragBy((x) => touch("touchMove", x, 700), 430, 110);
  const leftX = await runnerX();
  expect(rightX - leftX >= kLane && leftX - startX <= -kLane,
         `a touch drag left moved the runner from x ${rightX} to ${leftX}, not a lane left of the start ${startX}`);
  const seen = (await events()).slice(before);
  expect(seen.includes("PlayerInputActive") || seen.includes("TouchHold"), `no input events (${[...new Set(seen)].join(", ")})`);
  // Back to the middle lane in small steps (the first level lays its pieces there) and hold it
  // for a while; then sweep gently left and right until a piece is picked up. A finger that
  // jumps across the screen flings the runner past the pieces, or into what ends the level.
  let x = 110;
  while (x < 270) {
    x += 8;
    await touch("touchMove", x, 700);
    await sleep(50);
  }
  const holdUntil = Date.now() + 10_000;
  let step = 10;
  await waitFor("a piece collected", async () => {
    if (Date.now() > holdUntil) {
      if (x + step > 380 || x + step < 160) step = -step;
      x += step;
    }
    await touch("touchMove", x, 700);
    const all = (await events()).slice(before);
    return all.includes("AddCollactableToStack") || all.includes("CoinCollected");
  }, 60_000).catch(async (e) => {
    // Which events came instead (a failed level, a finished one) tells why.
    const names = [...new Set((await events()).slice(before))].filter((n) => n !== "TouchHold");
    throw new Error(`${e.message} (events: ${names.join(", ")})`);
  });
  await touch("touchEnd", x, 700);
  // Browsers let a page's audio start only with a gesture: the first touch started it.
  const audio = await page.evaluate(() => (typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "no audio context"));
  expect(audio === "running", `the audio is not running after the first touch (${audio})`);
  await shoot("running.png");
});

await check("a mouse drag is a finger too: it starts the runner and steers it right then left by a lane", async () => {
  await open("");
  const startX = await runnerX();
  const before = (await events()).length;
  await page.mouse.move(270, 700);
  await page.mouse.down();
  await dragBy((x) => page.mouse.move(x, 700), 270, 430);
  const rightX = await runnerX();
  await dragBy((x) => page.mouse.move(x, 700), 430, 110);
  const leftX = await runnerX();
  await page.mouse.up();
  await waitFor("TouchEnd", async () => (await events()).slice(before).includes("TouchEnd"), 10_000);
  const seen = (await events()).slice(before);
  expect(seen.includes("TouchBegin"), `no TouchBegin (${[...new Set(seen)].join(", ")})`);
  expect(rightX - startX >= kLane, `a mouse drag right moved the runner from x ${startX} to ${rightX}, not a lane right`);
  expect(rightX - leftX >= kLane && leftX - startX <= -kLane,
         `a mouse drag left moved the runner from x ${rightX} to ${leftX}, not a lane left of the start ${startX}`);
});

await check("two fingers on the screen are two fingers of the game, from the bottom left", async () => {
  await open("");
  const cdp = await context.newCDPSession(page);
  const touches = () => page.evaluate(() => (Module.maskrunTouches || []).map((t) => ({ ...t })));
  const ids = (list) => list.map((t) => t.id).sort((a, b) => a - b).join(" ");
  const a = { x: 135, y: 240, id: 11 }, b = { x: 405, y: 720, id: 12 };
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a] });
  await cdp.send("Input.dispatchTouchEvent", { type: "touchStart", touchPoints: [a, b] });
  const both = await waitFor("two touches in one frame", async () => {
    const t = await touches();
    return t.length === 2 && t.every((p) => p.phase === "Stationary" || p.phase === "Moved") ? t : null;
  }, 10_000);
  expect(ids(both) === "1 2", `the fingers are ${ids(both)}, not 1 2`);
  // The canvas is 540x960 on the page at ratio 1: the game's pixels are the page's, y upwards.
  const byX = [...both].sort((p, q) => p.x - q.x);
  const near = (p, x, y) => Math.abs(p.x - x) < 1.5 && Math.abs(p.y - y) < 1.5;
  expect(near(byX[0], 135, 720) && near(byX[1], 405, 240),
         `touches at ${byX.map((p) => `(${p.x}, ${p.y})`).join(" ")}, not (135, 720) (405, 240)`);
  const first = byX[0].id, second = byX[1].id;
  // The second finger moves while the first holds still; then the second lifts alone.
  await cdp.send("Input.dispatchTouchEvent", { type: "touchMove", touchPoints: [a, { ...b, x: 300 }] });
  const moved = await waitFor("the second finger moved", async () => {
    const t = await touches();
    const p = t.find((q) => q.id === second);
    return p && Math.abs(p.x - 300) < 1.5 ? t : null;
  }, 10_000);
  const still = moved.find((q) => q.id === first);
  expect(still && near(still, 135, 720), `the first finger did not hold still (${JSON.stringify(still)})`);
  // The browser's driver ends the touch points it is given.
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [{ ...b, x: 300 }] });
  const left = await waitFor("one finger left", async () => {
    const t = await touches();
    return t.length === 1 ? t : null;
  }, 10_000);
  expect(left[0].id === first, `the finger left down is ${left[0].id}, not ${first}`);
  await cdp.send("Input.dispatchTouchEvent", { type: "touchEnd", touchPoints: [] });
  await waitFor("no finger left", async () => (await touches()).length === 0, 10_000);
});

await check("the stored level, coins and settings are kept across a reload", async () => {
  await open("?level=3");
  expect((await page.evaluate(() => Module._maskrun_level())) === 3, "the address did not set level 3");
  const fresh = await page.evaluate(() => [Module._maskrun_coins(), Module._maskrun_sound(), Module._maskrun_volume()]);
  expect(fresh[0] !== 4321 && fresh[1] === 1 && fresh[2] > 0, `before: coins, sound, volume ${fresh}`);
  const saves = await page.evaluate(() => Module.maskrunSaves || 0);
  // As the shop and the settings panel would: coins, and the sound off.
  await page.evaluate(() => {
    Module._maskrun_set_coins(4321);
    Module._maskrun_set_sound(0);
  });
  await waitFor("the store saved to IndexedDB", () => page.evaluate((n) => (Module.maskrunSaves || 0) > n, saves), 10_000);
  await open("");
  const kept = await page.evaluate(() => ({
    level: Module._maskrun_level(), coins: Module._maskrun_coins(), sound: Module._maskrun_sound(),
    volume: Module._maskrun_volume() }));
  expect(kept.level === 3, `after the reload the level is ${kept.level}, not 3`);
  expect(kept.coins === 4321, `after the reload the coins are ${kept.coins}, not 4321`);
  expect(kept.sound === 0 && kept.volume === 0, `after the reload the sound is ${kept.sound} at volume ${kept.volume}, not off`);
});

await check("the page's bot plays a level with no finger on the screen; an unknown bot is refused on the page", async () => {
  await open("?scene=Level1&autoplay=good");
  const startZ = await page.evaluate(() => Module.ccall("maskrun_object_z", "number", ["string"], ["Runner"]));
  // The level lays its first pieces on the stack at its start: what counts is after the
  // bot's first touch.
  await waitFor("the bot's first touch", async () => (await events()).includes("TouchBegin"), 30_000);
  const touched = (await events()).length;
  await waitFor("a piece taken by the bot", async () => {
    const seen = (await events()).slice(touched);
    return seen.includes("AddCollactableToStack") || seen.includes("CoinCollected");
  }, 60_000);
  const z = await page.evaluate(() => Module.ccall("maskrun_object_z", "number", ["string"], ["Runner"]));
  expect(Math.abs(z - startZ) > 5, `the runner went from z ${startZ} to ${z}, not along the course`);
  // The option's check throws inside the program and is caught there: the page shows why.
  await page.goto(`${origin}/?autoplay=nope`);
  const text = await waitFor("the page's message", () => page.evaluate(() => {
    const t = document.getElementById("status").textContent;
    return t.includes("autoplay") ? t : "";
  }), 30_000);
  expect(text.includes("must be good, bad or player") && text.includes("nope"), `the page shows '${text}'`);
  expect(await page.evaluate(() => !(Module.maskrunFirstFrameMs > 0)), "a frame was played with an unknown bot");
});

await check("on a wide screen of pixel ratio 3 the canvas stands in portrait at ratio 2", async () => {
  const wideProfile = mkdtempSync(join(tmpdir(), "maskrun-browser-"));
  const wide = await chromium.launchPersistentContext(wideProfile, {
    executablePath: findChromium(), headless: true,
    args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu", "--no-first-run"],
    viewport: { width: 1280, height: 720 }, deviceScaleFactor: 3,
  });
  try {
    const p = wide.pages()[0] || (await wide.newPage());
    await p.goto(`${origin}/`);
    await p.waitForFunction(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0, null, { timeout: 60_000 });
    const size = await p.evaluate(() => {
      const c = document.getElementById("canvas"), r = c.getBoundingClientRect();
      return { cssW: r.width, cssH: r.height, w: c.width, h: c.height };
    });
    expect(Math.abs(size.cssH - 720) < 1 && Math.abs(size.cssW - 405) < 1, `canvas on the page ${size.cssW}x${size.cssH}, not 405x720`);
    expect(size.w === 810 && size.h === 1440, `canvas pixels ${size.w}x${size.h}, not 810x1440`);
    if (shotDir) await p.screenshot({ path: join(shotDir, "wide.png") });
  } finally {
    await wide.close();
    rmSync(wideProfile, { recursive: true, force: true });
  }
});

// A phone: 390 x 844 at ratio 3, touch events, a mobile browser. It plays Level1 from a fresh
// start to its end screen with touch drags, is hidden mid-level, loses its WebGL context on
// the end screen, and starts a second time with the network off.
const phoneProfile = mkdtempSync(join(tmpdir(), "maskrun-phone-"));
const phoneContext = await chromium.launchPersistentContext(phoneProfile, {
  executablePath: findChromium(), headless: true,
  args: ["--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--disable-gpu", "--no-first-run",
         "--disable-background-networking", "--disable-component-update", "--disable-sync"],
  viewport: { width: 390, height: 844 }, deviceScaleFactor: 3, isMobile: true, hasTouch: true,
  userAgent: "Mozilla/5.0 (Linux; Android 14; Pixel 8) AppleWebKit/537.36 (KHTML, like Gecko) Chrome/126.0 Mobile Safari/537.36",
});
const phone = phoneContext.pages()[0] || (await phoneContext.newPage());
watch(phone, "phone: ");
const phoneCdp = await phoneContext.newCDPSession(phone);
// A notch above and a home bar below, as the phone's browser reports them (CSS pixels).
await phoneCdp.send("Emulation.setSafeAreaInsetsOverride", { insets: { top: 47, bottom: 34, left: 0, right: 0 } });
const fingerAt = (type, x, y) => phoneCdp.send("Input.dispatchTouchEvent", {
  type, touchPoints: type === "touchEnd" ? [] : [{ x, y, id: 7 }] });
const phoneEval = (fn, arg) => phone.evaluate(fn, arg);
const runner = () => phoneEval(() => ({
  x: Module.ccall("maskrun_object_x", "number", ["string"], ["Runner"]),
  z: Module.ccall("maskrun_object_z", "number", ["string"], ["Runner"]),
  frames: Module._maskrun_frames() }));
const phoneEvents = () => phoneEval(() => Module.maskrunEvents.map((e) => e.name));
async function phoneShot(name) {
  if (shotDir) await phone.screenshot({ path: join(shotDir, name) });
  return decodePng(await phone.screenshot());
}
// Pretends the phone hid the page (a call, the home button) or showed it again.
const setHidden = (hidden) => phoneEval((h) => {
  Object.defineProperty(document, "hidden", { value: h, configurable: true });
  Object.defineProperty(document, "visibilityState", { value: h ? "hidden" : "visible", configurable: true });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);
function colours(img) {
  const set = new Set();
  for (let i = 0; i < img.pixels.length; i += 4 * 97) set.add((img.pixels[i] << 16) | (img.pixels[i + 1] << 8) | img.pixels[i + 2]);
  return set.size;
}
let fingerX = 195;
async function phoneDrag(to, holdMs) {
  const step = to > fingerX ? 5 : -5;
  while (Math.abs(to - fingerX) >= 5) {
    fingerX += step;
    await fingerAt("touchMove", fingerX, 600);
    await sleep(25);
  }
  await sleep(holdMs);
}

await check("on a phone the page starts portrait at ratio 2 with the screen's safe area, installable: manifest, icons, service worker", async () => {
  await phone.goto(`${origin}/?level=1`);
  await phone.waitForFunction(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0, null, { timeout: 60_000 });
  const size = await phoneEval(() => { const c = document.getElementById("canvas"); return { w: c.width, h: c.height }; });
  expect(size.w === 780 && size.h === 1688, `canvas pixels ${size.w}x${size.h}, not 780x1688`);
  // The game has the safe area in its own pixels (twice the page's): top, right, bottom, left.
  const safe = await phoneEval(() => [0, 1, 2, 3].map((i) => Module._maskrun_safe_area(i)));
  expect(safe.join(" ") === "94 0 68 0", `the game's safe area is ${safe.join(" ")}, not 94 0 68 0`);
  const manifest = await phoneEval(async () => (await fetch(document.querySelector("link[rel=manifest]").href)).json());
  expect(manifest.display === "fullscreen" && manifest.orientation === "portrait" && manifest.icons.length >= 2,
         `manifest ${JSON.stringify(manifest)}`);
  for (const icon of manifest.icons) {
    const png = await phoneEval(async (src) => {
      const r = await fetch(src);
      const b = await createImageBitmap(await r.blob());
      return { ok: r.ok, w: b.width, h: b.height };
    }, icon.src);
    expect(png.ok && `${png.w}x${png.h}` === icon.sizes, `icon ${icon.src}: ${JSON.stringify(png)}, not ${icon.sizes}`);
  }
  const worker = await phoneEval(async () => {
    const reg = await navigator.serviceWorker.ready;
    return reg.active ? reg.active.state : "none";
  });
  expect(worker === "activated", `the service worker is ${worker}`);
  const img = await phoneShot("phone-start.png");
  expect(colours(img) > 50, `the start screen has only ${colours(img)} colours`);
});

await check("on a phone, a hidden page pauses the game and its sound, and plays on when shown", async () => {
  // A touch starts the run; the runner runs the middle of the level's clear start.
  await fingerAt("touchStart", fingerX, 600);
  await sleep(1500);
  await phoneShot("phone-mid.png");
  const lock = await phoneEval(() => Module.maskrunWakeLock);
  await setHidden(true);
  await sleep(200);
  const hidden = await runner();
  const audio = await phoneEval(() => (typeof AL !== "undefined" && AL.currentCtx ? AL.currentCtx.audioCtx.state : "none"));
  await sleep(1500);
  const still = await runner();
  expect(still.frames === hidden.frames, `frames went on while hidden (${hidden.frames} -> ${still.frames})`);
  expect(still.x === hidden.x && still.z === hidden.z, `the runner moved while hidden (${JSON.stringify(hidden)} -> ${JSON.stringify(still)})`);
  expect(audio === "suspended" || audio === "none", `the sound is ${audio} while hidden`);
  expect(await phoneEval(() => Module._maskrun_paused() === 1), "the game does not say it is paused");
  await setHidden(false);
  await sleep(600);
  const shown = await runner();
  expect(shown.frames > still.frames && shown.z > still.z, `the game did not play on (${JSON.stringify(still)} -> ${JSON.stringify(shown)})`);
  // The step of time after the pause is one frame, not the pause: about 0.6 s of running.
  expect(shown.z - still.z < 8, `the runner jumped ${shown.z - still.z} m on showing the page`);
  expect(lock === "held", `the screen wake lock while playing: ${lock}`);
});

const canvasPixels = () => phoneEval(() => {
  const c = document.getElementById("canvas");
  return { w: c.width, h: c.height, ratio: Module._maskrun_canvas_ratio(), pending: Module._maskrun_canvas_ratio_pending() };
});
let steered = false;
let askedRatio = null;
await check("on a phone, touch drags steer the runner the way they go; a canvas ratio asked for mid-drag waits", async () => {
  const start = await runner();
  expect(Number.isFinite(start.x), "no Runner in the scene");
  // A slow phone's adaptation may lower (or raise) the canvas's ratio at any frame: one asked
  // for now, with the finger down, must wait for it to lift, or the drag would jump.
  const was = await canvasPixels();
  askedRatio = was.ratio >= 1.5 ? 1 : 2;
  await phoneEval((r) => Module._maskrun_request_canvas_ratio(r), askedRatio);
  // 120 px of the 390 px page, right and then left: each more than a lane. Quick, and back to
  // the middle, where the level's start is clear.
  await phoneDrag(315, 700);
  const right = await runner();
  await phoneDrag(75, 700);
  const left = await runner();
  await phoneDrag(195, 0);
  const during = await canvasPixels();
  expect(during.w === was.w && during.h === was.h && during.pending === 1,
         `the canvas went from ${was.w}x${was.h} to ${during.w}x${during.h} (ratio ${during.ratio}, pending ${during.pending}) under the finger`);
  expect(right.x - start.x >= kLane, `a drag right moved the runner from x ${start.x} to ${right.x}`);
  expect(right.x - left.x >= kLane && left.x - start.x <= -kLane, `a drag left moved the runner from x ${right.x} to ${left.x}`);
  expect(left.z > start.z, `the runner did not run (z ${start.z} -> ${left.z})`);
  steered = true;
});

let endScreen = false;
await check("on a phone, Level1 plays to its end screen", async () => {
  expect(steered, "the level is not being played");
  const ended = await (async () => {
    const end = Date.now() + 120_000;
    for (;;) {
      const names = await phoneEvents();
      if (names.includes("LevelEnd")) return "LevelEnd";
      if (names.includes("LevelFail")) return "LevelFail";
      if (Date.now() > end) throw new Error("no LevelEnd or LevelFail within 120 s");
      // Sway gently about the middle as a player would.
      await fingerAt("touchMove", fingerX + (Math.floor(Date.now() / 700) % 2 ? 12 : -12), 600);
      await sleep(100);
    }
  })();
  await fingerAt("touchEnd", fingerX, 600);
  endScreen = true;
  console.log(`# phone: the level ended with ${ended}`);
  // The ratio asked for while the finger was down is made once it is up: 390 CSS pixels wide.
  const resized = await waitFor("the canvas at the asked ratio", async () => {
    const c = await canvasPixels();
    return c.pending === 0 && c.ratio === askedRatio ? c : null;
  }, 10_000);
  expect(resized.w === Math.round(390 * askedRatio) && resized.h === Math.round(844 * askedRatio),
         `at ratio ${askedRatio} the canvas is ${resized.w}x${resized.h}`);
  console.log(`# phone: the canvas went to ratio ${askedRatio} (${resized.w}x${resized.h}) when the finger lifted`);
  await sleep(3000);
  const img = await phoneShot("phone-end.png");
  expect(colours(img) > 50, `the end screen has only ${colours(img)} colours`);
  const vibrations = await phoneEval(() => Module.maskrunVibrations || 0);
  console.log(`# phone: ${vibrations} haptic pulses went to the vibration interface`);
});

await check("on a phone, a lost WebGL context is survived: the picture comes back, play goes on from the same frame", async () => {
  // The two pictures are compared pixel for pixel, on the still end screen (a level in play
  // moves between them), with the canvas's ratio held still.
  expect(endScreen, "the level did not reach its end screen, which the pictures are compared on");
  await phoneEval(() => Module._maskrun_hold_canvas_ratio(1));
  const sizeBefore = await canvasPixels();
  const before = await phoneShot("phone-before-loss.png");
  const lost = await phoneEval(() => {
    const gl = document.getElementById("canvas").getContext("webgl2");
    window.maskrunLoseContext = gl.getExtension("WEBGL_lose_context");
    window.maskrunLoseContext.loseContext();
    return Module._maskrun_frames();
  });
  await sleep(1000);
  const away = await phoneEval(() => Module._maskrun_frames());
  expect(away <= lost + 1, `frames went on while the context was away (${lost} -> ${away})`);
  await phoneEval(() => window.maskrunLoseContext.restoreContext());
  await phone.waitForFunction(() => (Module.maskrunContextRestores || 0) >= 1, null, { timeout: 10_000 });
  await sleep(1500);
  const after = await phoneShot("phone-restored.png");
  const sizeAfter = await canvasPixels();
  await phoneEval(() => Module._maskrun_hold_canvas_ratio(0));
  expect(sizeAfter.w === sizeBefore.w && sizeAfter.h === sizeBefore.h,
         `the held canvas went from ${sizeBefore.w}x${sizeBefore.h} to ${sizeAfter.w}x${sizeAfter.h}`);
  expect(await phoneEval(() => Module._maskrun_frames()) > away, "no frames after the restore");
  // The end screen is still: the two pictures agree but for what animates on it.
  let differ = 0;
  for (let i = 0; i < before.pixels.length; i += 4) {
    const d = Math.max(Math.abs(before.pixels[i] - after.pixels[i]), Math.abs(before.pixels[i + 1] - after.pixels[i + 1]),
                       Math.abs(before.pixels[i + 2] - after.pixels[i + 2]));
    if (d > 24) differ++;
  }
  const share = differ / (before.pixels.length / 4);
  console.log(`# phone: ${(share * 100).toFixed(1)}% of the pixels differ after the restore`);
  expect(colours(after) > 50, `after the restore the picture has only ${colours(after)} colours`);
  expect(share < 0.1, `${(share * 100).toFixed(1)}% of the pixels differ after the restore`);
});

await check("on a phone, the second start works with the network off", async () => {
  await phoneContext.setOffline(true);
  try {
    await phone.reload();
    await phone.waitForFunction(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0, null, { timeout: 60_000 });
    await phone.waitForFunction(() => Module._maskrun_frames() >= 10, null, { timeout: 30_000 });
    const img = await phoneShot("phone-offline.png");
    expect(colours(img) > 50, `offline the page shows only ${colours(img)} colours`);
    expect(await phoneEval(() => Module._maskrun_level()) >= 1, "offline the stored level is not read");
  } finally {
    await phoneContext.setOffline(false);
  }
});

await phoneContext.close();
rmSync(phoneProfile, { recursive: true, force: true });

await check("nothing went wrong on the pages (no page error, no console error or warning)", async () => {
  expect(problems.length === 0, problems.join("; "));
});

await context.close();
server.close();
rmSync(profile, { recursive: true, force: true });
clearTimeout(deadline);
console.log(`browser: ${passed} passed, ${failed} failed`);
process.exit(failed === 0 ? 0 : 1);
