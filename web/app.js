// SPDX-License-Identifier: MIT
// The page: the symbol of the data as it is typed, with the ecc200 tool's -v report, and its
// PNG and SVG for download. ecc200Ready comes from ecc200-web.js (the package's api).
"use strict";
(function () {
  var $ = function (id) { return document.getElementById(id); };
  var fields = ["data", "size", "shape", "mode", "gs1"];
  var current = null;

  function options() {
    var o = { shape: $("shape").value, mode: $("mode").value };
    if ($("size").value) o.size = $("size").value;
    if ($("gs1").checked) o.gs1 = true;
    return o;
  }

  function show(api) {
    try {
      current = api.encode($("data").value, options());
    } catch (e) {
      current = null;
      $("message").textContent = e.message;
      $("message").hidden = false;
      $("symbol").innerHTML = "";
      $("report").textContent = "";
      $("download-png").disabled = $("download-svg").disabled = true;
      return;
    }
    $("message").hidden = true;
    $("message").textContent = "";
    $("symbol").innerHTML = api.toSVG(current);
    $("symbol").setAttribute("aria-label", "Data Matrix symbol, " + current.rows + " by " +
      current.cols + " modules");
    $("report").textContent = current.report;
    $("download-png").disabled = $("download-svg").disabled = false;
  }

  function save(name, type, content) {
    var url = URL.createObjectURL(new Blob([content], { type: type }));
    var a = document.createElement("a");
    a.href = url;
    a.download = name;
    document.body.appendChild(a);
    a.click();
    a.remove();
    setTimeout(function () { URL.revokeObjectURL(url); }, 1000);
  }

  ecc200Ready.then(function (api) {
    api.sizes().forEach(function (s) {
      var option = document.createElement("option");
      option.value = option.textContent = s.rows + "x" + s.cols;
      if (s.shape === "dmre") option.textContent += " (DMRE)";
      $("size").appendChild(option);
    });
    fields.forEach(function (id) {
      $(id).addEventListener("input", function () { show(api); });
      $(id).addEventListener("change", function () { show(api); });
    });
    $("download-svg").addEventListener("click", function () {
      if (current) save("ecc200.svg", "image/svg+xml", api.toSVG(current));
    });
    $("download-png").addEventListener("click", function () {
      if (current) api.toPNG(current).then(function (png) { save("ecc200.png", "image/png", png); });
    });
    show(api);
    document.body.setAttribute("data-ready", "1");
  }, function (e) {
    $("message").textContent = "The encoder could not start: " + e.message;
    $("message").hidden = false;
  });
})();
