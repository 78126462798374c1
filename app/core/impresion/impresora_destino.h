#pragma once

#include <QString>
#include <optional>

namespace nuvra {

// Destino de los tickets guardado en "app.impresora.tipo": "RED", "SISTEMA" o, solo en
// teléfonos, "BLUETOOTH". Un texto nulo cuenta como vacío. En el escritorio no hay
// impresoras Bluetooth, así que todo lo que no sea "RED" queda en "SISTEMA".
QString normalizarImpresoraTipo(const QString& texto, bool esEscritorio = false);

// Margen del ticket en milímetros: entre 0 y 10, al medio milímetro más cercano. Sin
// valor, infinito o NaN dan 0.
double normalizarMargenImpresoraMm(std::optional<double> mm);

// Corte automático que se aplica: lo elegido, o si no se eligió, cortar salvo en una
// impresora del sistema (su controlador decide).
bool autocorteEfectivo(std::optional<bool> guardado, const QString& destino);

// Host de la impresora de red tal como se teclea: una IPv4 con cada grupo menor que 256
// o un nombre de equipo (letras, dígitos, "-" y "."; empieza y termina en letra o dígito).
// Se recorta antes; un esquema ("://") o un espacio lo invalidan.
bool hostImpresoraValido(const QString& host);

// Luminancia bajo la cual un pixel imprime negro según el nivel de oscuridad: 0 → 160,
// 1 → 200, 2 → 230; cualquier otro nivel cuenta como 1.
int umbralIntensidadImpresion(int nivel);

// Puntos por renglón del papel (8 por milímetro): 576 en 80 mm y 384 en cualquier otro.
int puntosAnchoPapel(int anchoMm);

// Caracteres por renglón: 48 en 80 mm; en 58, 32, o 28 con el perfil "EPSON_TM_P20".
int caracteresAnchoPapel(int anchoMm, const QString& perfilDriver);

} // namespace nuvra
