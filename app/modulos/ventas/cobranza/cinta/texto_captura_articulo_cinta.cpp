/*
 * Builds the capture text of a catalogue article, such as 6*300 Cable HDMI, and reads the quantity
 * back from a text typed that way. Both directions share the quantity*price notation, and a
 * quantity that the row's amount does not confirm is read as 1.
 */
#include "modulos/ventas/cobranza/cinta/texto_captura_articulo_cinta.h"

#include "modulos/ventas/cobranza/cinta/cinta_vistas_lectura.h"
#include "modulos/ventas/cobranza/cinta/parsear_renglon_cinta.h"

#include <QRegularExpression>
#include <cmath>

namespace nuvra {

QString _numeroCaptura(double numero) {
    const double entero = std::round(numero);
    if (std::fabs(numero - entero) < 0.0001) return QString::number(qint64(entero));
    QString t = QString::number(numero, 'f', 2);
    while (t.endsWith(u'0'))
        t.chop(1);
    // A value such as 3.001 misses the integer branch, formats as 3.00 and loses its zeros, which
    // leaves a bare point to drop.
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

QString armarTextoCapturaArticuloCinta(const QString& nombre, double cantidad, double precio) {
    if (!(cantidad > 0)) cantidad = 1;
    const QString textoPrecio = _numeroCaptura(redondearCentavosCinta(std::fabs(precio)));
    QString t = cantidad > 1.0001 ? _cantidadTexto(cantidad) + u'*' + textoPrecio : textoPrecio;
    const QString n = nombre.trimmed();
    if (!n.isEmpty()) t += u' ' + n;
    return t;
}

double cantidadCapturadaCinta(const QString& textoCaptura, double monto) {
    static const QRegularExpression patron(
        QStringLiteral(R"(^([+-]?)(\d+(?:\.\d+)?)\s*\*\s*([+-]?)(\d+(?:\.\d+)?)\s*(.*)$)"),
        QRegularExpression::DotMatchesEverythingOption);
    const auto m = patron.match(textoCaptura.trimmed());
    if (!m.hasMatch()) return 1;
    const double q = m.captured(2).toDouble();
    const double p = (m.captured(3) + m.captured(4)).toDouble();
    const QString resto = m.captured(5).trimmed();
    const double producto = std::round(q * p * 100) / 100;
    const double diferencia = std::fabs(producto - std::fabs(monto));
    const bool restoLimpio =
        resto.isEmpty() || !(resto[0].isDigit() || QStringLiteral("*/+-(.").contains(resto[0]));
    // The sign before the quantity is ignored, while a negative price gives 1. For 450, 3*150
    // cable yields 3; 3*150*2 yields 1 whatever the amount, because the rest starts with an
    // operator.
    return q > 0 && p > 0 && diferencia < 0.01 && restoLimpio ? q : 1;
}

} // namespace nuvra
