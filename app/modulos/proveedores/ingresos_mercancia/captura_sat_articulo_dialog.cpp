/*
 * Asks for an article's SAT keys in a dialog and returns them cleaned up, or nothing. The fields
 * write each change into a shared draft; saving validates a copy of that draft and closes the
 * dialog with it, while a failed check shows a message and leaves the dialog open. The result
 * travels in a std::any, which mostrar turns back into an optional. This code does not store the
 * keys, so that is left to the caller.
 */
#include "modulos/proveedores/ingresos_mercancia/captura_sat_articulo_dialog.h"

#include "core/sat/articulo_sat_datos.h"
#include "core/theme/app_theme.h"
#include "core/ui/dialogo_tarjeta.h"
#include "core/ui/ventana_overlay.h"
#include "modulos/articulos/compartido/campos_sat_facturacion.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <any>
#include <memory>

namespace nuvra {

namespace {

// Plain text is forced because the labels show names and keys that come from outside: a name
// containing "<b>" is displayed literally instead of being read as markup.
QLabel* textoSat(const QString& texto, const QString& nombre, const char* estilo) {
    auto* l = new QLabel(texto);
    l->setObjectName(nombre);
    l->setWordWrap(true);
    l->setTextFormat(Qt::PlainText);
    l->setProperty("estiloTexto", QString::fromLatin1(estilo));
    return l;
}

// Qt makes push buttons inside a QDialog auto-default, which lets Enter in a field press one.
// Turning it off avoids closing or saving by accident.
QPushButton* botonSat(const QString& texto, const QString& nombre, const char* tipo) {
    auto* b = new QPushButton(texto);
    b->setObjectName(nombre);
    b->setProperty("tipo", QString::fromLatin1(tipo));
    b->setAutoDefault(false);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

} // namespace

// Cleans the argument in place before checking it, so the caller's object changes even when the
// check fails: " h87 " becomes "H87". Returns the first problem found, the product key before the
// unit, or nullopt when both pass. objetoImp is not checked.
std::optional<QString> CapturaSatArticuloDialog::validar(ClavesSatCapturadas& c) {
    c.claveProdServ = c.claveProdServ.trimmed();
    c.claveUnidad = c.claveUnidad.trimmed().toUpper();
    if (!claveProdServSatCompleta(c.claveProdServ)) return QStringLiteral(u"Elige una ClaveProdServ de 8 dígitos");
    if (!claveUnidadSatCompleta(c.claveUnidad)) return QStringLiteral(u"Elige una ClaveUnidad válida (ej. H87)");
    return std::nullopt;
}

// docProd and docUnidad serve just for the notice about the supplier's XML. The fields start from
// iniciales, so the caller must already have put the document's keys there if they are to appear.
DialogoTarjeta* CapturaSatArticuloDialog::crear(QWidget* ventana, std::optional<QString> docProd,
                                                std::optional<QString> docUnidad, ClavesSatCapturadas iniciales,
                                                QString nombre) {
    auto* d = new DialogoTarjeta(ventana, 560 + 48);
    d->setObjectName(QStringLiteral("dialogoSatArticulo"));
    // Turns null if the dialog is destroyed, which the button handlers test before closing it.
    QPointer<DialogoTarjeta> dp = d;
    // The draft is shared because the callbacks run after this function has returned; a local
    // variable would be gone by then. It starts as a copy of iniciales, so saving without edits
    // validates those values.
    auto estado = std::make_shared<ClavesSatCapturadas>(iniciales);

    auto* contenido = new QWidget;
    auto* v = new QVBoxLayout(contenido);
    v->setContentsMargins(0, 0, 0, 0);
    v->setSpacing(10);
    v->addWidget(textoSat(QStringLiteral(u"Datos SAT del artículo"), QStringLiteral("tituloSatArticulo"), "titularPequeno"));
    auto* nombreArticulo = textoSat(nombre, QStringLiteral("nombreSatArticulo"), "tituloPequeno");
    v->addWidget(nombreArticulo);
    // Blank keys are left out. If the document brings a unit and no product key, the notice shows
    // the unit alone with no separator, and with neither there is no notice.
    QStringList delDocumento;
    if (docProd && !docProd->trimmed().isEmpty()) delDocumento << docProd->trimmed();
    if (docUnidad && !docUnidad->trimmed().isEmpty()) delDocumento << docUnidad->trimmed();
    if (!delDocumento.isEmpty()) {
        auto* xml = textoSat(QStringLiteral("Precargado con las claves del XML del proveedor: ") +
                                 delDocumento.join(QStringLiteral(u" · ")),
                             QStringLiteral("xmlSatArticulo"), "cuerpoPequeno");
        xml->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.primary.name()));
        v->addWidget(xml);
    }
    // Created hidden and placed under the fields further down; it is shown the first time that
    // saving fails.
    auto* error = textoSat({}, QStringLiteral("errorSatArticulo"), "cuerpoPequeno");
    error->setStyleSheet(QStringLiteral("color: %1;").arg(AppTheme::actual().colores.error.name()));
    error->hide();
    CamposSatFacturacion::Valores valores;
    valores.claveProdServ = iniciales.claveProdServ;
    valores.claveUnidad = iniciales.claveUnidad;
    valores.objetoImp = iniciales.objetoImp;
    valores.alCambiarClaveProdServ = [estado](const QString& t) { estado->claveProdServ = t; };
    valores.alCambiarClaveUnidad = [estado](const QString& t) { estado->claveUnidad = t; };
    // An empty text is ignored, so the draft keeps its last value. The two key callbacks do accept
    // an empty text, which validar is then left to judge.
    valores.alCambiarObjetoImp = [estado](const QString& t) {
        if (!t.isEmpty()) estado->objetoImp = t;
    };
    v->addWidget(new CamposSatFacturacion(valores));
    v->addWidget(error);

    auto* pie = new QHBoxLayout;
    pie->addStretch(1);
    auto* cancelar = botonSat(QStringLiteral("Cancelar"), QStringLiteral("btnCancelarSat"), "texto");
    auto* guardar = botonSat(QStringLiteral(u"Guardar en artículo"), QStringLiteral("btnGuardarSat"), "lleno");
    // Closes with an empty std::any, which mostrar reads as no result.
    QObject::connect(cancelar, &QPushButton::clicked, contenido, [dp] {
        if (dp) dp->cerrarCon({});
    });
    QObject::connect(guardar, &QPushButton::clicked, contenido, [dp, estado, error] {
        // Works on a copy, so the trimmed and upper-cased keys go to the caller while the draft
        // keeps what was typed for another try.
        ClavesSatCapturadas c = *estado;
        if (const auto falta = validar(c)) {
            error->setText(*falta);
            error->show();
            return;
        }
        // The stored type must stay ClavesSatCapturadas, since mostrar asks the std::any for
        // exactly that type and would take another one for a cancel.
        if (dp) dp->cerrarCon(c);
    });
    pie->addWidget(cancelar);
    pie->addWidget(guardar);
    v->addLayout(pie);

    // The content scrolls when the window is too low for it, which keeps the buttons at the bottom
    // within reach.
    auto* desplazable = new QScrollArea;
    desplazable->setObjectName(QStringLiteral("desplazableSatArticulo"));
    desplazable->setWidgetResizable(true);
    desplazable->setFrameShape(QFrame::NoFrame);
    desplazable->setWidget(contenido);
    desplazable->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
    d->columna()->addWidget(desplazable);
    return d;
}

QCoro::Task<std::optional<ClavesSatCapturadas>>
CapturaSatArticuloDialog::mostrar(std::optional<QString> docProd, std::optional<QString> docUnidad,
                                  ClavesSatCapturadas iniciales, QString nombre) {
    QWidget* ventana = ventanaParaOverlay();
    // With no window to host the dialog the answer is nullopt, which the caller cannot tell from a
    // cancel.
    if (!ventana) co_return std::nullopt;
    DialogoTarjeta* d = crear(ventana, docProd, docUnidad, iniciales, nombre);
    const std::any r = co_await DialogoKit::abrirYEsperar(d);
    // The pointer form of any_cast gives null instead of throwing when the value is empty or of
    // another type.
    if (const auto* c = std::any_cast<ClavesSatCapturadas>(&r)) co_return *c;
    co_return std::nullopt;
}

} // namespace nuvra
