#version 330 core
// A colour gradient over the image: _Color fades in from the top of the screen down to
// _Distance of the screen's height (0 to 1), along a curve of power _DistancePow; its alpha is
// how strongly it covers the image at the top.

in vec2 uv;
out vec4 fragColor;

uniform sampler2D _Source;   // the image of the camera or of the pass before
uniform vec4 _Color;
uniform float _Distance;
uniform float _DistancePow;

void main() {
  vec4 image = texture(_Source, uv);
  float reach = max(_Distance, 1e-4);
  float t = clamp((uv.y - (1.0 - reach)) / reach, 0.0, 1.0);
  float amount = pow(t, max(_DistancePow, 1e-4)) * _Color.a;
  fragColor = vec4(mix(image.rgb, _Color.rgb, amount), image.a);
}
