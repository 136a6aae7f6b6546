// Speed of the web page in the system's Chromium, headless with software WebGL: the time from
// the start of the page load to its first frame, and the frames per second of a scene over a
// few measured stretches.
// Usage: node bench.mjs PAGE_DIR [SCENE] [SECONDS] [--phone] [--autoplay STYLE] [--runs N] [--table]
//                       [--shot PNG]
//   --phone     a phone's screen: a 390x844 viewport at device pixel ratio 2, touch, mobile
//               (the default is a 540x960 window at ratio 1)
//   --autoplay  the page's bot plays the scene (good, bad or player), so a level really runs
//   --runs N    N measured stretches of SECONDS each (default 1); the figure is their median
//   --table     also a `make bench` table row for the page's fps on a phone screen
//   --shot PNG  a screenshot of the page at the end of the last stretch
// Chromium runs on the cores this process may use: `taskset -c 0-3 node bench.mjs ...` gives
// it four.
import { createServer } from "node:http";
import { mkdtempSync, mkdirSync, readFileSync, rmSync, existsSync } from "node:fs";
import { execFileSync } from "node:child_process";
import { tmpdir, loadavg, availableParallelism } from "node:os";
import { dirname, extname, join, resolve } from "node:path";
import { chromium } from "playwright-core";

const positional = [];
const flags = { phone: false, autoplay: "", runs: 1, table: false, shot: "" };
for (let i = 2; i < process.argv.length; i++) {
  const a = process.argv[i];
  if (a === "--phone") flags.phone = true;
  else if (a === "--table") flags.table = true;
  else if (a === "--autoplay") flags.autoplay = process.argv[++i] || "";
  else if (a === "--runs") flags.runs = Number(process.argv[++i]);
  else if (a === "--shot") flags.shot = resolve(process.argv[++i] || "");
  else positional.push(a);
}
const pageDir = resolve(positional[0] || "build-web/page");
const scene = positional[1] || "Playground";
const seconds = Number(positional[2] || 10);
if (!existsSync(join(pageDir, "maskrun.wasm"))) {
  console.error(`bench: no web build in ${pageDir} (run make web)`);
  process.exit(1);
}
if (!(seconds > 0) || !(flags.runs >= 1)) {
  console.error("bench: SECONDS and --runs must be positive");
  process.exit(1);
}
const screen = flags.phone ? { width: 390, height: 844, ratio: 2 } : { width: 540, height: 960, ratio: 1 };
const screenName = `${screen.width}x${screen.height}${screen.ratio > 1 ? ` at ratio ${screen.ratio}` : ""}`;

const types = { ".html": "text/html", ".js": "text/javascript", ".wasm": "application/wasm", ".data": "application/octet-stream" };
const server = createServer((req, res) => {
  const path = new URL(req.url, "http://localhost").pathname;
  const file = join(pageDir, path === "/" ? "index.html" : path.slice(1));
  if (!file.startsWith(pageDir) || !existsSync(file)) return res.writeHead(404).end();
  res.writeHead(200, { "Content-Type": types[extname(file)] || "application/octet-stream" });
  res.end(readFileSync(file));
});
await new Promise((ok) => server.listen(0, "127.0.0.1", ok));
const profile = mkdtempSync(join(tmpdir(), "maskrun-bench-"));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: execFileSync("sh", ["-c", "command -v chromium"]).toString().trim(),
  headless: true,
  args: ["--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
         "--disable-component-update", "--disable-sync", "--use-angle=swiftshader", "--enable-unsafe-swiftshader"],
  viewport: { width: screen.width, height: screen.height },
  deviceScaleFactor: screen.ratio,
  hasTouch: flags.phone,
  isMobile: flags.phone,
});
const page = context.pages()[0] || (await context.newPage());
page.on("pageerror", (e) => console.error(`bench: page error: ${e.message}`));
const query = `?scene=${encodeURIComponent(scene)}${flags.autoplay ? `&autoplay=${encodeURIComponent(flags.autoplay)}` : ""}`;
const loads = [];
// The first load fills the browser's cache; the load figure is the mean of the loads after
// it. The last load is the one measured.
for (let i = 0; i < 4; i++) {
  await page.goto(`http://127.0.0.1:${server.address().port}/${query}`);
  await page.waitForFunction(() => typeof Module !== "undefined" && Module.maskrunFirstFrameMs > 0, null, { timeout: 60_000 });
  loads.push(await page.evaluate(() => Module.maskrunFirstFrameMs));
}
const sleep = (ms) => new Promise((ok) => setTimeout(ok, ms));
// The level's first seconds (its start, the adaptive resolution finding its level) are not
// measured.
await sleep(5000);
const sample = () => page.evaluate(() => [Module._maskrun_frames(), performance.now()]);
const rates = [];
for (let r = 0; r < flags.runs; r++) {
  const before = await sample();
  await sleep(seconds * 1000);
  const after = await sample();
  rates.push(((after[0] - before[0]) * 1000) / (after[1] - before[1]));
}
if (flags.shot) {
  mkdirSync(dirname(flags.shot), { recursive: true });
  await page.screenshot({ path: flags.shot });
}
// (An older build without the render figures reports them as -1.)
const state = await page.evaluate(() => {
  const stat = (i) => (Module._maskrun_render_stat ? Module._maskrun_render_stat(i) : -1);
  return {
    scale: Module._maskrun_render_scale ? Module._maskrun_render_scale() : -1,
    draws: stat(0),
    triangles: stat(1),
    picture: [stat(2), stat(3)],
    canvas: [Module.canvas.width, Module.canvas.height],
    events: Module.maskrunEvents.map((e) => e.name).filter((n) => n === "LevelFail" || n === "LevelEnd" || n === "LevelBegin"),
  };
});
rates.sort((a, b) => a - b);
const median = rates.length % 2 ? rates[(rates.length - 1) / 2] : (rates[rates.length / 2 - 1] + rates[rates.length / 2]) / 2;
const warm = loads.slice(1);
const load = loadavg()[0].toFixed(1);
console.log(`web: page load to first frame: first ${loads[0].toFixed(0)} ms, then ${(warm.reduce((a, b) => a + b, 0) / warm.length).toFixed(0)} ms (mean of ${warm.length})`);
console.log(`web: ${scene}${flags.autoplay ? ` (bot: ${flags.autoplay})` : ""}: ${median.toFixed(1)} fps, median of ${rates.length} x ${seconds} s ` +
            `(${rates.map((f) => f.toFixed(1)).join(", ")}) at ${screenName} (software WebGL); canvas ${state.canvas.join("x")}, ` +
            `render scale ${state.scale.toFixed(2)} (3D picture ${state.picture.join("x")}, ${state.draws} draw calls, ${state.triangles} triangles); level events ${state.events.join(" ") || "none"}; load average ${load}`);
if (flags.table) {
  const target = 55;
  console.log(`TABLE|page fps, ${scene}, headless Chromium on ${availableParallelism()} cores, ${screenName}|>= ${target}|${median.toFixed(1)} fps (median of ${rates.length} x ${seconds} s, load ${load})|${(median / target).toFixed(2)}`);
}
await context.close();
server.close();
rmSync(profile, { recursive: true, force: true });
