#pragma once

#include <QString>
#include <optional>

// El único texto de dinero del programa (tickets, listas, diálogos y PDF) y la lectura de
// montos capturados. Nunca depende del idioma del equipo: punto decimal ".", miles ",".
namespace nuvra {

// Se pasan por nombre: formatoMoneda(x, {.decimales = 0}).
struct OpcionesMoneda {
    bool conMiles = true;
    int decimales = 2;
    bool simbolo = true;
};

// El IVA es fijo.
inline constexpr double factorIva = 1.16;

// «-$1,234.50». El signo sale del valor recibido, antes de redondear (-0.004 da "-$0");
// los decimales en cero se omiten, los demás se escriben completos («$10.10»). Un valor
// no finito se muestra como $0: en pantalla no dice nada útil.
QString formatoMoneda(double valor, OpcionesMoneda opciones = {});

// Precio con IVA y sin IVA, al centavo.
double agregarIvaPrecio(double precioSinIva);
double quitarIvaPrecio(double precioConIva);

// «Precio c/IVA: $116».
QString textoPrecioConIva(const QString& etiqueta, double precioSinIva, int decimales = 0);

// Una "," antes de cada grupo de tres cifras contadas desde la derecha de una parte entera
// sin signo, nunca delante de la primera («12494» → «12,494»).
QString conSeparadorMiles(const QString& entero);

// Deja con "." decimal y sin separadores de miles un texto de cifras, "," y ".": con los dos,
// el que va al último es el decimal; una sola "," seguida de tres cifras es de miles («12,500»)
// y con otras es decimal («12,5»); varios del mismo son de miles y cada grupo tras el primero
// lleva tres cifras («1,234,567», «1.234.567,5»). Lo que no agrupa así («1.2.3», «1,2,3») o
// repite el decimal queda vacío: no es un número. Es la lectura de todo número tecleado,
// montos y cantidades.
QString normalizarSeparadoresCapturados(const QString& texto);

// Lee lo que el usuario tecleó como monto: acepta "$", separadores de miles con "," o "."
// y un "-" en cualquier lugar. nullopt cuando no hay cifras o no se puede leer.
std::optional<double> parsearMontoCapturado(const QString& texto);

// Lo que acepta un campo numérico que puede quedar vacío: en blanco o un monto legible.
bool montoCapturadoVacioOLegible(const QString& texto);

} // namespace nuvra
