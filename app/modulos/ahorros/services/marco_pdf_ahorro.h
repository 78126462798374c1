#pragma once

#include "core/pdf/bloque_pdf.h"
#include "core/pdf/pdf_estilo_corporativo.h"
#include "core/pdf/tabla_corporativa_pdf.h"

#include <QByteArray>
#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <qcoro/qcorotask.h>

// Lo que comparten los PDF de ahorros y de deudas: la página carta con sus encabezados y
// su pie, las tablas rayadas, el sello del nombre de archivo y cómo se abren.
namespace nuvra {

// "20260305": el año sin rellenar, el mes y el día a dos cifras.
QString stampPdfAhorro(const QDateTime& momento);

// Una tabla de una sección: renglón de títulos naranja (no se repite en la página que
// sigue), renglones rayados y el renglón de cierre marino.
struct TablaPdfAhorro {
    QList<ColumnaTablaCorporativaPdf> columnas;
    QStringList titulos;
    QList<QStringList> filas;
    QStringList cierre;
};

// Un documento en el marco de los PDF de ahorros y deudas: la sección se parte entre
// páginas por renglones, así que se arma con estos bloques en lugar de un solo bloque.
class ContenidoPdfAhorro {
public:
    // Una sección con barra y su tabla (o un texto cuando no hay renglones).
    void seccionTabla(bool acento, const QString& titulo, const TablaPdfAhorro& tabla);
    void seccionTexto(bool acento, const QString& titulo, const QString& texto);
    void texto(const QString& texto);
    void espacio(qreal alto);
    const QList<BloquePdf>& bloques() const { return bloques_; }

private:
    QList<BloquePdf> bloques_;
};

struct PaginaPdfAhorro {
    DatosEmpresaPdf empresa;
    std::optional<QImage> logo;
    QList<LineaMetaPdf> meta;
    // En la continuación y el pie tal cual; en el encabezado de la primera página, en mayúsculas.
    QString tituloPagina;
    // Propiedades del archivo.
    QString tituloDocumento;
    QDateTime emitido;
};

// Una página con el logo y los datos de la empresa, emitida al terminar de cargar el logo.
QCoro::Task<PaginaPdfAhorro> paginaEmpresaPdfAhorro();

// Carta (612 × 792) con márgenes de 5 mm; primera página con el encabezado corporativo
// (la fecha de emisión en el lugar del folio), las demás con el de continuación.
QCoro::Task<QByteArray> paginaPdfAhorro(PaginaPdfAhorro pagina, ContenidoPdfAhorro contenido);

// Genera bajo "Generando PDF…", escribe el archivo en la carpeta temporal privada
// (reemplaza uno del mismo nombre) y lo abre en el visor; los fallos llegan a quien llama
// ya cerrado el diálogo. Lo que conteste el visor no se revisa.
QCoro::Task<> abrirPdfAhorro(std::function<QCoro::Task<QByteArray>()> generar, QString nombreArchivo);

// "-$250.50" para un negativo: el signo, luego el dinero sin él.
QString montoPdfAhorro(double monto);
// La fecha de un renglón, en hora local: vacía sin fecha.
QString fechaRenglonPdfAhorro(const std::optional<QDateTime>& creadoEn);
// El concepto, o lo capturado cuando el concepto está en blanco, con su leyenda entre paréntesis.
QString conceptoPdfAhorro(const QString& concepto, const QString& textoCaptura, const QString& leyenda);

} // namespace nuvra
