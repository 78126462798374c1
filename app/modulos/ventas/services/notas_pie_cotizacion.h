#pragma once

#include "marco/json/json_fwd.h"

#include <QString>
#include <QStringList>
#include <optional>

// Las notas de un documento de venta: la nota libre del vendedor y, tras la marca
// "__PIE_COT_V1__", el pie de la cotización como objeto JSON. El editor las escribe y la
// verificación, el propio editor y los PDF de venta las leen con estas mismas funciones.
// Son funciones puras: no guardan estado y nunca lanzan.
namespace nuvra {

// "__PIE_COT_V1__": 14 caracteres.
QString marcaPieCotizacion();

// El pie de un documento cuyas notas no traen uno.
QString advertenciaPieIntegrada();
// Las tres líneas azules de siempre: una sola lista, compartida y que nunca cambia.
const QStringList& lineasAzulesPieIntegradas();

// Los datos bancarios tal como se leyeron del pie.
struct DatosBancariosDesdeNotas {
    bool incluir = false;
    // Exactamente "fiscal" o "normal".
    QString tipo = QStringLiteral("normal");
    QString banco;
    QString titular;
    QString clabe;
    QString cuenta;
    QString rfc;

    bool tieneContenido() const;
    static DatosBancariosDesdeNotas desdeMapa(const Json& mapa);
};

// El pie leído de unas notas; nunca falta.
struct PieCotizacionDesdeNotas {
    QString factura;
    QString advertencia;
    QStringList lineasAzules;
    QString notaLibre;
    std::optional<DatosBancariosDesdeNotas> datosBancarios;
};

// Quita un U+FEFF inicial, solo uno.
QString sinBomTexto(const QString& texto);
// Las notas, sin BOM y recortadas, llevan la marca en alguna parte.
bool notasTienenPieCotizacion(const QString& notas);
// Lo que sigue a la primera marca, recortado; nullopt sin marca.
std::optional<QString> extraerJsonPieTrasMarca(const QString& texto);
// Nota y bloque recortados; sin nota, el bloque solo (sin salto de línea al frente).
QString unirNotaLibreYMarcaPie(const QString& nota, const QString& marca);
bool mapaPieSinLineasAzules(const Json& mapa);
QStringList lineasAzulesDesdeMapaPie(const Json& mapa);
PieCotizacionDesdeNotas resolverPieDesdeNotas(const QString& notas);
// La nota libre para el ticket; vacía cuando las notas traen el pie.
QString textoNotasHumanoParaTicket(const QString& notas);
// La nota recortada, o vacía si está en blanco o lleva la marca: ni marca ni JSON llegan
// nunca a un PDF.
QString notaLibreSeguraParaPdf(const QString& nota);

} // namespace nuvra
