/*
 * Builds a bottom sheet with one row per invoice and turns a click into the chosen document plus
 * an action text. The awaiting function looks for a window, has the sheet built and suspends until
 * it closes; the click handlers close it with an EleccionFacturaCinta wrapped in std::any, and the
 * awaiting side casts back to that same type. The model answers by role with the title, subtitle
 * and buttons of a row. A click arrives only as row and button numbers, so the button order in the
 * model has to agree with its Boton enum.
 */
#include "modulos/ventas/cobranza/cobranza_hoja_facturas_cinta.h"

#include "core/formato/formato_moneda.h"
#include "core/theme/app_theme.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/ventas/cobranza/cinta/hojas_chip_cinta.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"
#include "modulos/ventas/cobranza/cobranza_fila_delegado.h"

#include <QLabel>
#include <QListView>
#include <QVBoxLayout>
#include <any>

namespace nuvra {

namespace {

// Se fracciona la ventana: la hoja no pasa del 70 % de su alto.
constexpr double kFraccionHojaFacturasCinta = 0.7;

// La lista pide el alto de todas sus filas; la hoja la recorta a su tope y entonces se desliza.
class ListaFacturasCinta : public QListView {
public:
    using QListView::QListView;
    QSize sizeHint() const override {
        // Todas las filas miden lo mismo (el delegado las hace iguales).
        const int filas = model() ? model()->rowCount() : 0;
        // With three rows of 54 px the list asks for 162 px plus the frame on both sides. Without
        // a model or rows it asks for no content height, and row 0 is not measured.
        const int alto = filas > 0 ? filas * sizeHintForRow(0) : 0;
        return QSize(QListView::sizeHint().width(), alto + 2 * frameWidth());
    }
};

} // namespace

QString tituloFacturaCinta(const VentaDocumentoResumen& d) {
    const QString cfdi = d.folioCfdiCompleto();
    if (cfdi.isEmpty()) return QStringLiteral("Documento ") + d.folio;
    return QStringLiteral("F ") + cfdi + QStringLiteral(u" · documento ") + d.folio;
}

QString subtituloFacturaCinta(const VentaDocumentoResumen& d) {
    std::optional<QDate> dia;
    // The moment is moved to local time before its day is taken: 02:00 UTC on 8 March is still 7
    // March six hours to the west. A document without a date passes an empty optional to the
    // formatter.
    if (d.fechaDocumento) dia = d.fechaDocumento->toLocalTime().date();
    QString s = CobranzaController::formatearFechaUi(dia) + QStringLiteral(u" · ") + formatoMoneda(d.total);
    // Trimming and upper-casing let " cancelada " match as well.
    if (d.estadoFactura.trimmed().toUpper() == QStringLiteral("CANCELADA")) s += QStringLiteral(u" · CANCELADA");
    return s;
}

QVariant ModeloFacturasCinta::dato(const VentaDocumentoResumen& d, int rol) const {
    switch (rol) {
    case Qt::DisplayRole:
        return tituloFacturaCinta(d);
    case RolSubtituloFilaCobranza:
        return subtituloFacturaCinta(d);
    case RolBotonesFilaCobranza:
        // The order is the contract with Boton: position 0 is botonPdf and position 1 is
        // botonCorreo. Reordering the buttons without the enum would send mail clicks to the PDF.
        return QVariant::fromValue(QList<BotonFilaCobranza>{
            {QStringLiteral("picture_as_pdf"), QStringLiteral("Ver PDF de la factura")},
            {QStringLiteral("email"), QStringLiteral("Enviar factura por correo")}});
    default:
        return {};
    }
}

HojaChipCinta* crearHojaFacturasCinta(QWidget* ventana, const QString& nombreCliente,
                                      const QList<VentaDocumentoResumen>& documentos) {
    auto* contenido = new QWidget;
    contenido->setObjectName(QStringLiteral("contenidoFacturasCinta"));
    auto* col = new QVBoxLayout(contenido);
    col->setContentsMargins(0, 0, 0, 0);
    col->setSpacing(4);
    auto* encabezado = new QLabel(QStringLiteral(u"Facturas de cinta · ") + nombreCliente, contenido);
    encabezado->setObjectName(QStringLiteral("encabezadoFacturasCinta"));
    encabezado->setContentsMargins(12, 4, 12, 4);
    QFont f = AppTheme::actual().fuente(RolTexto::tituloMediano);
    f.setBold(true);
    encabezado->setFont(f);
    col->addWidget(encabezado);
    auto* lista = new ListaFacturasCinta(contenido);
    lista->setObjectName(QStringLiteral("listaFacturasCinta"));
    lista->setFrameShape(QFrame::NoFrame);
    // Las filas van sobre el fondo del panel, sin el marco de las listas.
    lista->setStyleSheet(QStringLiteral("QListView#listaFacturasCinta { background: transparent; border: none; }"));
    lista->viewport()->setAutoFillBackground(false);
    lista->setSelectionMode(QAbstractItemView::NoSelection);
    lista->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    lista->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rests on the same equal-height rule as sizeHint: the view may measure one row and apply it
    // to the rest.
    lista->setUniformItemSizes(true);
    // Keeps some height for an empty list, whose sizeHint comes to 0 because the frame was
    // removed.
    lista->setMinimumHeight(54);
    auto* modelo = new ModeloFacturasCinta(lista);
    modelo->reemplazar(documentos);
    lista->setModel(modelo);
    lista->setItemDelegate(new DelegadoFilaCobranza(lista));
    col->addWidget(lista, 1);

    auto* hoja = new HojaChipCinta(ventana, contenido, kFraccionHojaFacturasCinta);
    hoja->setObjectName(QStringLiteral("hojaFacturasCinta"));
    new ClicsFilaCobranza(
        lista,
        [hoja, modelo](int fila, int boton) {
            // Only botonCorreo gives "correo"; another button number falls back to "pdf", the same
            // action as a click on the row itself.
            const QString accion = boton == ModeloFacturasCinta::botonCorreo ? QStringLiteral("correo")
                                                                             : QStringLiteral("pdf");
            // The pair holds its own copy of the document, so the choice does not depend on the
            // model once the sheet has closed.
            hoja->cerrarCon(std::any(EleccionFacturaCinta{modelo->en(fila), accion}));
        },
        [hoja, modelo](int fila) {
            hoja->cerrarCon(std::any(EleccionFacturaCinta{modelo->en(fila), QStringLiteral("pdf")}));
        });
    return hoja;
}

QCoro::Task<std::optional<EleccionFacturaCinta>> mostrarHojaFacturasCinta(QString nombreCliente,
                                                                         QList<VentaDocumentoResumen> documentos,
                                                                         QWidget* contexto) {
    QWidget* ventana = ventanaParaOverlay(contexto);
    // Having no window gives the same empty result as closing the sheet without choosing, so the
    // caller cannot tell the two apart.
    if (!ventana) co_return std::nullopt;
    HojaChipCinta* hoja = crearHojaFacturasCinta(ventana, nombreCliente, documentos);
    const std::any r = co_await DialogoKit::abrirYEsperar(hoja);
    // The pointer form of any_cast yields null for an empty or differently typed std::any instead
    // of throwing, so a close without a choice reaches the nullopt below.
    if (const auto* e = std::any_cast<EleccionFacturaCinta>(&r)) co_return *e;
    co_return std::nullopt;
}

} // namespace nuvra
