/*
 * Offers the system printers in a drop-down list and reports the user's choice through a callback.
 * The owner pushes in the printers and the saved choice with actualizar, which rebuilds the rows;
 * each row carries its printer's URL, and elegido_ uses it to find the full entry.
 */
#include "modulos/configuracion/impresoras_bluetooth/selector_impresora_windows.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace nuvra {

SelectorImpresoraWindows::SelectorImpresoraWindows(const QString& nombreObjeto, AlElegir alElegir, QWidget* parent)
    : QWidget(parent)
    , alElegir_(std::move(alElegir)) {
    setObjectName(nombreObjeto);
    auto* c = new QVBoxLayout(this);
    c->setContentsMargins(0, 0, 0, 0);
    c->setSpacing(4);
    etiqueta_ = new QLabel;
    etiqueta_->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    etiqueta_->setWordWrap(true);
    lista_ = new QComboBox;
    lista_->setObjectName(QStringLiteral("listaImpresoras"));
    // Sizes the list by a minimum length and not by its longest entry, so a long printer name
    // doesn't widen the panel.
    lista_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    lista_->setMinimumContentsLength(12);
    lista_->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    c->addWidget(etiqueta_);
    c->addWidget(lista_);
    // activated fires only on a user's choice, so selecting a row from code never calls the
    // callback.
    connect(lista_, &QComboBox::activated, this, &SelectorImpresoraWindows::elegido_);
}

void SelectorImpresoraWindows::actualizar(const QString& etiqueta, const QList<ImpresoraSistema>& impresoras,
                                          const QString& urlGuardada, const QString& nombreGuardado) {
    const QString url = urlGuardada.trimmed();
    // Stored before the early return, so elegido_ searches the latest entries even when the rows
    // stay as they were.
    impresoras_ = impresoras;
    if (etiqueta == etiquetaHecha_ && url == urlHecha_ && impresoras.size() == cuantasHechas_) return;
    etiquetaHecha_ = etiqueta;
    urlHecha_ = url;
    cuantasHechas_ = impresoras.size();
    etiqueta_->setText(etiqueta);
    const QSignalBlocker bloqueo(lista_);
    lista_->clear();
    lista_->addItem(textoPreguntar, QString());
    // An empty URL means asking each time, and the first row already stands for that.
    bool presente = url.isEmpty();
    for (const auto& i : impresoras) {
        lista_->addItem(i.predeterminada ? i.nombre + QStringLiteral(" (predeterminada)") : i.nombre, i.url);
        lista_->setItemData(lista_->count() - 1, i.nombre, Qt::ToolTipRole);
        if (i.url == url) presente = true;
    }
    // A saved printer that is gone keeps a row of its own, named by its URL if no name was saved,
    // so the selection still shows it.
    if (!presente)
        lista_->addItem((nombreGuardado.trimmed().isEmpty() ? url : nombreGuardado.trimmed()) +
                            QStringLiteral(" (no encontrada)"),
                        url);
    const int actual = lista_->findData(url);
    lista_->setCurrentIndex(actual < 0 ? 0 : actual);
}

void SelectorImpresoraWindows::elegido_(int indice) {
    const QString url = lista_->itemData(indice).toString();
    if (url.isEmpty()) {
        if (alElegir_) alElegir_(std::nullopt);
        return;
    }
    for (const auto& i : impresoras_)
        if (i.url == url) {
            if (alElegir_) alElegir_(i);
            return;
        }
    // La guardada que ya no está: elegirla no cambia nada.
}

} // namespace nuvra
