#pragma once

#include "apoyo/entorno.h"
#include "apoyo/esperar.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

// Lectura de los PDF de las pruebas con las herramientas de poppler (pdftotext, pdffonts).
namespace nuvra::pruebas {

inline QString guardarPdfPrueba(const QByteArray& pdf, const QString& nombre = QStringLiteral("prueba.pdf")) {
    const QString ruta = carpetaArchivos() + u'/' + nombre;
    QFile f(ruta);
    f.open(QIODevice::WriteOnly);
    f.write(pdf);
    f.close();
    return ruta;
}

// Lo que escribió la herramienta, con renglones que terminan en \n (en Windows las herramientas
// los escriben con CR LF).
inline QString salidaDeHerramienta(QProcess& p) {
    return QString::fromUtf8(p.readAllStandardOutput()).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

inline QString correrHerramientaPdf(const QString& programa, const QStringList& argumentos) {
    QProcess p;
    iniciarHerramienta(p, programa, argumentos);
    if (!p.waitForFinished(20000 * lentitudPruebas())) return {};
    return salidaDeHerramienta(p);
}

// El texto de una página (desde 1), o de todas con 0.
inline QString textoDePagina(const QByteArray& pdf, int pagina = 0) {
    QStringList args;
    if (pagina > 0) args << QStringLiteral("-f") << QString::number(pagina) << QStringLiteral("-l") << QString::number(pagina);
    args << QStringLiteral("-layout") << guardarPdfPrueba(pdf) << QStringLiteral("-");
    return correrHerramientaPdf(QStringLiteral("pdftotext"), args);
}

// Los códigos que un lector (zbarimg) encuentra en una página (desde 1) rasterizada a `ppp`
// puntos por pulgada, en gris como la imprimiría una impresora (o, con `unBit`, en blanco y
// negro tramado, como la imprime el controlador de una de etiquetas): un "TIPO:datos" por
// código.
inline QStringList codigosLeidosDePagina(const QByteArray& pdf, int pagina, int ppp, bool unBit = false) {
    const QString ruta = guardarPdfPrueba(pdf, QStringLiteral("codigos.pdf"));
    const QString png = carpetaArchivos() + QStringLiteral("/codigos");
    const int plazo = 20000 * lentitudPruebas();
    QProcess raster;
    iniciarHerramienta(raster, QStringLiteral("pdftoppm"),
                       {QStringLiteral("-r"), QString::number(ppp),
                        unBit ? QStringLiteral("-mono") : QStringLiteral("-gray"), QStringLiteral("-png"),
                        QStringLiteral("-singlefile"), QStringLiteral("-f"), QString::number(pagina),
                        QStringLiteral("-l"), QString::number(pagina), ruta, png});
    if (!raster.waitForFinished(plazo) || raster.exitCode() != 0) return {QStringLiteral("pdftoppm falló")};
    QProcess lector;
    iniciarHerramienta(lector, QStringLiteral("zbarimg"),
                       {QStringLiteral("-q"), png + QStringLiteral(".png")});
    if (!lector.waitForFinished(plazo)) return {QStringLiteral("zbarimg no terminó")};
    return salidaDeHerramienta(lector).split(u'\n', Qt::SkipEmptyParts);
}

// Los renglones de la tabla de pdffonts, sin los dos de encabezado.
inline QStringList fuentesDePdf(const QByteArray& pdf) {
    QStringList lineas = correrHerramientaPdf(QStringLiteral("pdffonts"), {guardarPdfPrueba(pdf)})
                             .split(u'\n', Qt::SkipEmptyParts);
    return lineas.mid(2);
}

// Una palabra con su caja en puntos y su página.
struct PalabraPdf {
    QString texto;
    QRectF caja;
    int pagina = 0;
};

inline QList<PalabraPdf> palabrasDePdf(const QByteArray& pdf) {
    const QString html =
        correrHerramientaPdf(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), guardarPdfPrueba(pdf), QStringLiteral("-")});
    QList<PalabraPdf> r;
    int pagina = 0;
    static const QRegularExpression rePalabra(QStringLiteral(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (const QString& linea : html.split(u'\n')) {
        if (linea.contains(QLatin1String("<page "))) ++pagina;
        const auto m = rePalabra.match(linea);
        if (!m.hasMatch()) continue;
        const qreal x0 = m.captured(1).toDouble(), y0 = m.captured(2).toDouble();
        QString t = m.captured(5);
        t.replace(QLatin1String("&amp;"), QLatin1String("&")).replace(QLatin1String("&lt;"), QLatin1String("<"))
            .replace(QLatin1String("&gt;"), QLatin1String(">")).replace(QLatin1String("&quot;"), QLatin1String("\""));
        r << PalabraPdf{t, QRectF(x0, y0, m.captured(3).toDouble() - x0, m.captured(4).toDouble() - y0), pagina};
    }
    return r;
}

inline std::optional<PalabraPdf> buscarPalabra(const QList<PalabraPdf>& palabras, const QString& texto, int pagina = 0) {
    for (const auto& p : palabras)
        if (p.texto == texto && (pagina == 0 || p.pagina == pagina)) return p;
    return std::nullopt;
}

} // namespace nuvra::pruebas
