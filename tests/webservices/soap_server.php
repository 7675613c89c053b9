<?php
// An rpc/encoded service for SOAPInteropTest.cpp, run by PHP's own web server.

function mirror($value) {
  return $value;
}

// PHP holds dates and binary data as plain strings, so the caller names the type to answer with.
function mirrorAs($value, $type) {
  return new SoapVar($value, ['dateTime' => XSD_DATETIME, 'base64Binary' => XSD_BASE64BINARY][$type]);
}

function describe(...$values) {
  return implode(' ', array_map(fn($value) => gettype($value) . ':' . json_encode($value), $values));
}

function refuse($reason) {
  throw new SoapFault('Server', $reason);
}

$server = new SoapServer(null, ['uri' => 'urn:mirror']);
$server->addFunction(['mirror', 'mirrorAs', 'describe', 'refuse']);
$server->handle();
