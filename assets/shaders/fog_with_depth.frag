#version 330 core
// Fog by distance from the camera: each pixel's offset from the camera is its linear depth
// times the corner ray at its place on the screen; the fog grows from _FogStart to _FogEnd
// (metres) and _FogDensity scales it.

in vec2 uv;
out vec4 fragColor;

uniform sampler2D _Source;        // the image of the camera or of the pass before
uniform sampler2D _CameraDepth;   // the camera's depth texture: linear depth in metres (red)
// Rows: the rays through the near plane's bottom left, bottom right, top right and top left
// corners (x, y, z, 0), scaled so that ray * linear depth is the offset from the camera.
uniform mat4 _FrustumCornersRay;
uniform float _FogDensity;
uniform vec4 _FogColor;
uniform float _FogStart;
uniform float _FogEnd;

void main() {
  mat4 rows = transpose(_FrustumCornersRay);  // rows[i] is row i of the matrix as set
  // Rays are affine over the screen, so blending the corners by uv gives this pixel's ray.
  vec3 bottom = mix(rows[0].xyz, rows[1].xyz, uv.x);
  vec3 top = mix(rows[3].xyz, rows[2].xyz, uv.x);
  vec3 ray = mix(bottom, top, uv.y);

  float depth = texture(_CameraDepth, uv).r;
  float distanceFromCamera = length(ray * depth);
  float span = max(_FogEnd - _FogStart, 1e-4);
  float fog = clamp((distanceFromCamera - _FogStart) / span * _FogDensity, 0.0, 1.0) * _FogColor.a;

  vec4 image = texture(_Source, uv);
  fragColor = vec4(mix(image.rgb, _FogColor.rgb, fog), image.a);
}
