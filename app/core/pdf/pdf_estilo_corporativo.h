#pragma once

#include "core/pdf/bloque_pdf.h"
#include "core/pdf/contenido_pdf.h"
#include "core/pdf/documento_pdf.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// El estilo corporativo de los PDF tamaño carta: encabezado con la caja del folio, secciones
// con barra, tarjetas, totales, firmas, pie de página y encabezado de continuación. Son
// funciones sin estado que arman bloques; las fuentes son las del tema del documento.
//
// Un documento en este estilo abre su primera página con encabezadoCorporativoPdf; su
// encabezado de página no da nada en la página 1 y encabezadoContinuacionCorporativoPdf en
// las demás; su pie de página es piePaginaCorporativoPdf en todas.
namespace nuvra {

struct PaletaCorporativaPdf {
    // Barras, caja del folio, títulos y valores.
    static inline const QColor marino{0x0B, 0x1F, 0x3A};
    // Barras y reglas de acento, títulos acentuados, totales destacados.
    static inline const QColor naranja{0xF1, 0x5A, 0x24};
    static inline const QColor cuerpo{0x3D, 0x4F, 0x63};
    static inline const QColor bordeClaro{0xD5, 0xDC, 0xE5};
    static inline const QColor blanco{0xFF, 0xFF, 0xFF};
};

// Los datos de la empresa que salen en un encabezado.
struct DatosEmpresaPdf {
    QString nombre;
    QString direccion;
    QString telefono;
    QString email;
    QString web;
    QString rfc;

    // De los ajustes (recortados); sin el servicio de ajustes, todo vacío. El nombre en
    // blanco queda "Empresa"; el RFC es el fiscal, o el normal si el fiscal está en blanco.
    static DatosEmpresaPdf desdeSettings();
};

// Una línea bajo el folio: "Fecha", "Emitido", "Estado", "Periodo"…
struct LineaMetaPdf {
    QString etiqueta;
    QString valor;
};

// Un renglón de totales; el valor ya viene escrito por quien llama.
struct FilaTotalCorporativoPdf {
    QString etiqueta;
    QString valor;
    bool destacado = false;
};

// Cada salto de línea (CR LF, CR) como LF.
QString normalizarSaltosLineaPdf(const QString& texto);

// El texto de cuerpo: 8.5 pt, #3D4F63, peso normal, a la izquierda, salvo lo que diga el
// estilo. (Con un solo argumento, textoCuerpoPdf da el contenido de texto con formato.)
BloquePdf textoCuerpoPdf(const QString& texto, const EstiloTextoPdf& estilo);

BloquePdf celdaThCorporativoPdf(const QString& texto, Qt::Alignment align = Qt::AlignLeft);
BloquePdf lineaMetaCorporativoPdf(const LineaMetaPdf& linea);
BloquePdf cajaFolioCorporativoPdf(const QString& folio, const QList<LineaMetaPdf>& meta,
                                  const std::optional<QString>& tituloDocumento);
BloquePdf encabezadoCorporativoPdf(const DatosEmpresaPdf& empresa, const QString& folio,
                                   const std::optional<QImage>& logo, const QList<LineaMetaPdf>& meta,
                                   const std::optional<QString>& tituloDocumento = std::nullopt);
BloquePdf seccionConBarraCorporativoPdf(const BloquePdf& cuerpo, bool acento, const QString& titulo,
                                        bool expandir = false);
// Solo la barra con el título de una sección, para la que arma su cuerpo en varios bloques
// (una tabla que puede partirse entre páginas).
BloquePdf barraSeccionCorporativoPdf(bool acento, const QString& titulo);
BloquePdf tarjetaSeccionCorporativoPdf(const QStringList& lineas, bool acento, const QString& titular,
                                       const QString& titulo);
BloquePdf bloqueTotalesCorporativoPdf(const QList<FilaTotalCorporativoPdf>& filas);

struct OpcionesFirmaCorporativoPdf {
    bool alinearDerecha = false;
    std::optional<QString> subtitulo{};
};
BloquePdf bloqueFirmaCorporativoPdf(const QString& titulo, const std::optional<QImage>& firma,
                                    const QString& nombre, const OpcionesFirmaCorporativoPdf& opciones = {});

BloquePdf piePaginaCorporativoPdf(const ContextoPaginaPdf& pagina, const QString& textoIzquierda);
BloquePdf encabezadoContinuacionCorporativoPdf(const QString& titulo);

} // namespace nuvra
