#include "core/impresion/tspl_etiqueta.h"

#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <cmath>

namespace nuvra {

namespace {

int redondearTspl(double x) {
    return int(std::round(x)); // las mitades se alejan del cero
}

// Los módulos por lado del QR más chico que guarda ese texto.
int modulosQrTspl(qsizetype largo) {
    static constexpr std::array<int, 10> capacidad{14, 26, 42, 62, 84, 106, 122, 152, 180, 213};
    for (int v = 1; v <= 10; ++v)
        if (capacidad[size_t(v - 1)] >= largo) return 4 * v + 17;
    return 61;
}

} // namespace

QString TsplEtiqueta::contenidoQr(const DatosEtiquetaArticulo& d) {
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString n = d.nombre;
    n.replace(u'|', u' ').replace(QChar(0xFF5C), u' ').replace(u'`', u' ');
    n = n.replace(blancos, QStringLiteral(" ")).trimmed();
    const QString s = d.sku.trimmed();
    QString q = s.isEmpty() ? n : n + u'|' + s;
    if (q.size() > 120) {
        const qsizetype queda = std::max<qsizetype>(0, n.size() - (q.size() - 120));
        const QString cortado = n.left(queda);
        q = s.isEmpty() ? cortado : cortado.trimmed() + u'|' + s;
    }
    return q.leftJustified(42, u' ');
}

QString TsplEtiqueta::limpiar(const QString& texto) {
    QString t = texto;
    t.replace(u'"', u'\'').replace(u'\\', u'/').replace(u'\r', u' ').replace(u'\n', u' ').replace(u'\t', u' ');
    return t;
}

QString TsplEtiqueta::precio(double monto) {
    return u'$' + QString::number(monto, 'f', 2);
}

QStringList TsplEtiqueta::partirRenglones(const QString& texto, int ancho, int limite) {
    QStringList lineas;
    if (ancho < 1 || limite < 1) return lineas;
    static const QRegularExpression blancos(QStringLiteral("\\s+"));
    QString actual;
    for (QString palabra : texto.trimmed().split(blancos, Qt::SkipEmptyParts)) {
        while (palabra.size() > ancho) {
            if (!actual.isEmpty()) {
                lineas << actual;
                actual.clear();
            }
            lineas << palabra.left(ancho);
            palabra = palabra.mid(ancho);
        }
        const QString candidato = actual.isEmpty() ? palabra : actual + u' ' + palabra;
        if (candidato.size() > ancho) {
            lineas << actual;
            actual = palabra;
        } else {
            actual = candidato;
        }
    }
    if (!actual.isEmpty()) lineas << actual;
    return lineas.mid(0, limite);
}

QString TsplEtiqueta::construir(const DatosEtiquetaArticulo& d, const ConfigImpresoraEtiquetas& c) {
    const int W = redondearTspl(c.anchoMm * 8);
    const int H = redondearTspl(c.altoMm * 8);
    const int m = std::max(8, redondearTspl(std::min(W, H) * 0.06));
    const int copias = std::clamp(d.copias, 1, 500);
    const QString qr = contenidoQr(d);
    const int M = modulosQrTspl(qr.size());
    int celda = std::clamp(c.celdaQr, 1, 10);
    while (celda > 1 && M * celda > H - 2 * m)
        --celda;
    const int yQr = std::max(0, redondearTspl((H - M * celda) / 2.0));
    const int x = m + M * celda + 12;
    const int T = W - x - m;

    QStringList p;
    p << QStringLiteral("SIZE ") + TamanoEtiqueta::mm(c.anchoMm) + QStringLiteral(" mm,") + TamanoEtiqueta::mm(c.altoMm) +
             QStringLiteral(" mm");
    p << QStringLiteral("GAP ") + TamanoEtiqueta::mm(c.gapMm) + QStringLiteral(" mm,0");
    p << QStringLiteral("DIRECTION 1") << QStringLiteral("REFERENCE 0,0");
    p << QStringLiteral("DENSITY %1").arg(c.densidad) << QStringLiteral("SPEED %1").arg(c.velocidad);
    p << QStringLiteral("CODEPAGE 1252") << QStringLiteral("CLS");
    p << QStringLiteral("QRCODE %1,%2,%3,%4,A,0,M2,S0,\"%5\"").arg(m).arg(yQr).arg(c.nivelEccQr).arg(celda).arg(limpiar(qr));

    const bool conBarras = c.incluirCodigoBarras && !d.codigoBarras.trimmed().isEmpty();
    const bool conPrecio = c.incluirPrecio && d.precio.has_value();
    if (T >= 48) {
        const QString sku = d.sku.trimmed();
        const QString nombre = limpiar(d.nombre).toUpper();
        const int limite =
            std::max(1, (H - 2 * m - (sku.isEmpty() ? 0 : 27) - (conPrecio ? 35 : 0) - (conBarras ? 64 : 0)) / 30);
        const QStringList lineas = partirRenglones(nombre, T / 16, limite);
        int y = m;
        for (const QString& l : lineas) {
            p << QStringLiteral("TEXT %1,%2,\"3\",0,1,1,\"%3\"").arg(x).arg(y).arg(l);
            y += 30;
        }
        int t = m + 30 * int(lineas.size()) + 5;
        if (!sku.isEmpty()) {
            p << QStringLiteral("TEXT %1,%2,\"2\",0,1,1,\"%3\"").arg(x).arg(t).arg(limpiar(sku.left(T / 12)));
            t = m + 30 * int(lineas.size()) + 32;
        }
        if (conPrecio) {
            p << QStringLiteral("TEXT %1,%2,\"3\",0,1,1,\"%3\"").arg(x).arg(t).arg(precio(*d.precio));
            t += 35;
        }
        if (conBarras)
            p << QStringLiteral("BARCODE %1,%2,\"128\",40,1,0,1,2,\"%3\"")
                     .arg(x)
                     .arg(std::max(t, H - m - 64))
                     .arg(limpiar(d.codigoBarras));
    }
    p << QStringLiteral("PRINT %1,1").arg(copias);
    return p.join(u'\n') + QStringLiteral("\n\n");
}

BloquesImpresion TsplEtiqueta::bloquesLote(const QList<DatosEtiquetaArticulo>& etiquetas,
                                           const ConfigImpresoraEtiquetas& c) {
    BloquesImpresion bloques;
    for (const auto& e : etiquetas) {
        if (e.copias <= 0) continue;
        QByteArray b;
        for (char32_t u : construir(e, c).toUcs4())
            b.append(char(u <= 255 ? u : 63));
        bloques << b;
    }
    return bloques;
}

} // namespace nuvra
