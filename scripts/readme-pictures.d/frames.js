// Joins an asciicast's events into at most FPS frames a second: the events of each 1/FPS
// second are one event at the time of the first, so every frame kept shows the screen as the
// cast has it then. svg-term draws every frame whole, so fewer frames make a smaller picture.
// Prints the time (ms) at which the cockpit panel is first drawn: where the takeoff begins.
//   node frames.js IN.cast OUT.cast FPS
"use strict";
const fs = require("fs");

const [input, output, fpsText] = process.argv.slice(2);
const fps = Number(fpsText);
if (!input || !output || !(fps > 0)) {
  console.error("usage: node frames.js IN.cast OUT.cast FPS");
  process.exit(2);
}
const lines = fs.readFileSync(input, "utf8").split("\n").filter((line) => line !== "");
const header = lines.shift();
const frames = [];
let panel = -1;
for (const line of lines) {
  const [time, kind, data] = JSON.parse(line);
  if (kind !== "o") continue;
  if (panel < 0 && data.includes("FUEL")) panel = time;
  const last = frames[frames.length - 1];
  if (last && Math.floor(time * fps) === Math.floor(last[0] * fps)) {
    last[2] += data;
  } else {
    frames.push([time, "o", data]);
  }
}
fs.writeFileSync(output, [header, ...frames.map((frame) => JSON.stringify(frame))].join("\n") + "\n");
console.log(Math.round(panel * 1000));
