#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <optional>

// La sintaxis de un renglón de cinta: un monto (una expresión con + - * / y paréntesis)
// seguido de un concepto libre, como «200 recarga» o «6*300 archivos». Todo aquí es texto
// puro, sin estado; la cinta del cliente, sus cargos automáticos, sus copias, la cobranza y
// las cintas de ahorro y de deudas leen los renglones con estas mismas funciones, para que
// un renglón valga lo mismo en todas partes.
namespace nuvra {

struct ResultadoCapturaCinta {
    // Con signo y al centavo: positivo es un cargo, negativo un pago o un crédito.
    double monto = 0;
    // Puede quedar vacío.
    QString concepto;
    // Lo tecleado, recortado: es el texto de captura que se guarda.
    QString texto;
};

struct PrefijoCantidadBusquedaCinta {
    // Mayor que 0; 1 cuando el texto no empieza con una cantidad.
    double cantidad = 1;
    // Lo que queda por buscar, recortado.
    QString texto;
};

// Anidamiento máximo de paréntesis de un renglón; uno más hondo no es un renglón válido
// (así ninguna captura agota la pila).
inline constexpr int maxParentesisCinta = 100;

// El monto y el concepto de un renglón tecleado; nada cuando queda vacío al recortarlo o no
// es un renglón válido.
std::optional<ResultadoCapturaCinta> parsearRenglonCinta(const QString& texto);

// «X 6 $300 C/U archivos» de un renglón cantidad por precio («6*300 archivos»); nada para
// cualquier otra forma o con una cantidad que no pasa de 1.0001.
std::optional<QString> conceptoDesdeMultiplicacionSimple(const QString& texto);

// El concepto que muestra un renglón guardado: el de cantidad por precio de su captura si
// lo tiene, si no el guardado (recortado), y si está vacío la captura misma.
QString conceptoVisibleCinta(const QString& concepto, const QString& textoCaptura);

// El texto de una cantidad: entera (a menos de 0.0001 de un entero) sin decimales; si no,
// el decimal más corto que se relee como el mismo double.
QString _cantidadTexto(double cantidad);

// El texto que se interpreta y se guarda para un renglón nuevo: el recortado, con el día y
// el mes de `ahora` al final cuando su concepto no trae fecha.
QString complementarFechaCinta(const QString& texto, const QDateTime& ahora);

// Si el concepto trae una fecha («5 de mayo», «23 junio», «05/06»), sin importar
// mayúsculas.
bool _fechaEnConcepto(const QString& concepto);

// «14 dic»: el día sin cero a la izquierda y la abreviatura del mes.
QString etiquetaDiaMesCinta(const QDate& fecha);
QString etiquetaDiaMesCinta(const QDateTime& momento);

// La cantidad al principio de una búsqueda de producto: «6 tornillos» da 6 y «tornillos»;
// «6*300» es una multiplicación y da 6 sin texto; sin cantidad, 1 y el texto entero.
PrefijoCantidadBusquedaCinta extraerPrefijoCantidadBusquedaCinta(const QString& texto);

} // namespace nuvra
