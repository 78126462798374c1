/*
 * Assembles a card dialog from a title, labelled fields and a button row, and closes it with a
 * std::any result. The add methods append to the same column, so call order is screen order and
 * the buttons normally go last. Combos keep each entry's id as item data, which is what links
 * filling them to reading the choice back.
 */
#include "modulos/articulos/etiquetas_articulos/dialogo_nodo_jerarquia.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

namespace nuvra {

namespace {

// Dynamic property in which text fields and combos remember their enclosing block; mostrarCombo
// finds the block through it.
const char* const kBloque = "bloqueCampoJerarquia";

QLabel* notaCampo(const QString& texto, QWidget* padre) {
    auto* nota = new QLabel(texto, padre);
    nota->setProperty("estiloTexto", QStringLiteral("cuerpoPequeno"));
    nota->setProperty("secundario", true);
    nota->setWordWrap(true);
    return nota;
}

// Cada campo va con su etiqueta y su nota en un bloque propio, que se oculta entero.
QVBoxLayout* bloqueCampo(QVBoxLayout* columna, QWidget* padre, QWidget*& bloque) {
    // The caller needs both objects: the returned layout to add rows, and the widget as parent of
    // the label, field and note, so that hiding it hides them together.
    bloque = new QWidget(padre);
    auto* caja = new QVBoxLayout(bloque);
    caja->setContentsMargins(0, 0, 0, 0);
    caja->setSpacing(4);
    columna->addWidget(bloque);
    return caja;
}

} // namespace

DialogoNodoJerarquia::DialogoNodoJerarquia(QWidget* ventana, const QString& titulo)
    : DialogoTarjeta(ventana, 440) {
    setObjectName(QStringLiteral("dialogoNodoJerarquia"));
    setAccessibleName(titulo);
    auto* encabezado = new QLabel(titulo, tarjeta());
    encabezado->setObjectName(QStringLiteral("tituloNodoJerarquia"));
    encabezado->setProperty("estiloTexto", QStringLiteral("tituloMediano"));
    encabezado->setWordWrap(true);
    columna()->addWidget(encabezado);
}

QLineEdit* DialogoNodoJerarquia::agregarCampoTexto(const QString& nombreObjeto, const QString& etiqueta,
                                                   const QString& pista, const QString& texto, bool enfocar,
                                                   const QString& nota) {
    QWidget* bloque = nullptr;
    auto* caja = bloqueCampo(columna(), tarjeta(), bloque);
    auto* rotulo = new QLabel(etiqueta, bloque);
    rotulo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    auto* campo = new QLineEdit(texto, bloque);
    campo->setObjectName(nombreObjeto);
    campo->setPlaceholderText(pista);
    // Stored as QObject*, the same type mostrarCombo asks the variant for; the two must change
    // together.
    campo->setProperty(kBloque, QVariant::fromValue<QObject*>(bloque));
    rotulo->setBuddy(campo);
    caja->addWidget(rotulo);
    caja->addWidget(campo);
    if (!nota.isEmpty()) caja->addWidget(notaCampo(nota, bloque));
    // Focus waits for the next turn of the event loop, after the caller has finished building the
    // dialog. Passing the field as context drops the call if the field is destroyed first.
    if (enfocar) QTimer::singleShot(0, campo, [campo] { campo->setFocus(); });
    return campo;
}

QComboBox* DialogoNodoJerarquia::agregarCombo(const QString& nombreObjeto, const QString& etiqueta,
                                              const QString& nota) {
    QWidget* bloque = nullptr;
    auto* caja = bloqueCampo(columna(), tarjeta(), bloque);
    auto* rotulo = new QLabel(etiqueta, bloque);
    rotulo->setProperty("estiloTexto", QStringLiteral("etiquetaMediana"));
    auto* combo = new QComboBox(bloque);
    combo->setObjectName(nombreObjeto);
    combo->setProperty(kBloque, QVariant::fromValue<QObject*>(bloque));
    rotulo->setBuddy(combo);
    caja->addWidget(rotulo);
    caja->addWidget(combo);
    if (!nota.isEmpty()) caja->addWidget(notaCampo(nota, bloque));
    return combo;
}

QCheckBox* DialogoNodoJerarquia::agregarInterruptor(const QString& nombreObjeto, const QString& etiqueta,
                                                    const QString& texto, bool valor) {
    QWidget* bloque = nullptr;
    auto* caja = bloqueCampo(columna(), tarjeta(), bloque);
    auto* interruptor = new QCheckBox(etiqueta, bloque);
    interruptor->setObjectName(nombreObjeto);
    // Set before the caller gets the pointer, so a toggled handler connected later does not see
    // this initial value.
    interruptor->setChecked(valor);
    caja->addWidget(interruptor);
    caja->addWidget(notaCampo(texto, bloque));
    return interruptor;
}

void DialogoNodoJerarquia::agregarBotones(const QString& textoConfirmar, std::function<std::any()> valor) {
    auto* fila = new QHBoxLayout;
    fila->addStretch();
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), tarjeta());
    cancelar->setObjectName(QStringLiteral("cancelarNodoJerarquia"));
    cancelar->setProperty("tipo", QStringLiteral("texto"));
    cancelar->setAutoDefault(false);
    auto* confirmar = new QPushButton(textoConfirmar, tarjeta());
    confirmar->setObjectName(QStringLiteral("guardarNodoJerarquia"));
    confirmar->setProperty("tipo", QStringLiteral("lleno"));
    confirmar->setAutoDefault(false);
    fila->addWidget(cancelar);
    fila->addWidget(confirmar);
    columna()->addLayout(fila);
    // An empty std::any means cancelled, so valor should return a filled one for the caller to
    // tell the two apart.
    connect(cancelar, &QPushButton::clicked, this, [this] { cerrarCon(std::any()); });
    // valor runs before cerrarCon is entered, while the fields it reads still exist. It must hold
    // a callable, since invoking an empty std::function throws.
    connect(confirmar, &QPushButton::clicked, this, [this, valor = std::move(valor)] { cerrarCon(valor()); });
}

void DialogoNodoJerarquia::llenarCombo(QComboBox* combo, const QList<OpcionComboJerarquia>& opciones,
                                       std::optional<qint64> elegido) {
    // Silences the combo until the method returns, covering clear, addItem and setCurrentIndex.
    // Anything that depends on the selection has to be refreshed by the caller.
    const QSignalBlocker sinAvisos(combo);
    combo->clear();
    int indice = -1;
    for (const OpcionComboJerarquia& o : opciones) {
        // Before the insertion, count() is the position this entry will take. With ids none, 4, 7
        // and 7 chosen, the index is 2; with no id chosen, the entry without id matches and gives
        // 0. The first match wins.
        if (indice < 0 && o.id == elegido) indice = combo->count();
        combo->addItem(o.texto, o.id ? QVariant::fromValue<qint64>(*o.id) : QVariant());
    }
    // Needed even when it is -1, because Qt selects the first item added to an empty combo by
    // itself.
    combo->setCurrentIndex(indice);
}

std::optional<qint64> DialogoNodoJerarquia::idElegido(const QComboBox* combo) {
    const QVariant v = combo->currentData();
    // An entry without id and a combo with nothing selected both give nullopt, so the caller
    // cannot tell them apart here.
    if (!v.isValid()) return std::nullopt;
    return v.value<qint64>();
}

void DialogoNodoJerarquia::mostrarCombo(QComboBox* combo, bool visible) {
    if (auto* bloque = qobject_cast<QWidget*>(combo->property(kBloque).value<QObject*>()))
        bloque->setVisible(visible);
}

} // namespace nuvra
