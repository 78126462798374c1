#include "modulos/ventas/cobranza/cobranza_abonar_pantalla.h"

#include "core/formato/formato_moneda.h"
#include "marco/lanzar.h"
#include "marco/registro.h"
#include "modulos/ventas/cobranza/cobranza_controller.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

namespace nuvra {

namespace {

const QString kOrigenPantallaCobranza = QStringLiteral("Cobranza");

struct MetodoBarraCobranza {
    const char16_t* codigo;
    const char16_t* etiqueta;
};

constexpr MetodoBarraCobranza kMetodosBarraCobranza[] = {{u"EFECTIVO", u"Efectivo"},
                                                        {u"TRANSFERENCIA", u"Transferencia"},
                                                        {u"TARJETA", u"Tarjeta"},
                                                        {u"TERMINAL_MP", u"Terminal MP"}};

} // namespace

CobranzaNotasModelo::CobranzaNotasModelo(CobranzaController& c, QObject* parent)
    : QAbstractListModel(parent)
    , c_(c) {
    observador_ = c_.notas.addNotifier([this] {
        beginResetModel();
        endResetModel();
    });
}

int CobranzaNotasModelo::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(c_.notas.value().size());
}

QVariant CobranzaNotasModelo::data(const QModelIndex& index, int role) const {
    const auto& lista = c_.notas.value();
    if (!index.isValid() || index.row() >= lista.size()) return {};
    const auto& n = lista.at(index.row());
    if (role == Qt::DisplayRole)
        return QStringLiteral("Nota ") + n.folio + QStringLiteral("  ") + formatoMoneda(n.saldoPendiente);
    return {};
}

CobranzaBarraAbonar::CobranzaBarraAbonar(CobranzaController& c, QWidget* parent)
    : QWidget(parent)
    , c_(c) {
    auto* v = new QVBoxLayout(this);
    encabezado_ = new QLabel(this);
    encabezado_->setObjectName(QStringLiteral("encabezadoBarra"));
    pista_ = new QLabel(QStringLiteral("Selecciona una nota en \"Notas activas\""), this);
    pista_->setObjectName(QStringLiteral("pistaBarra"));
    v->addWidget(encabezado_);
    v->addWidget(pista_);
    auto* filaModos = new QHBoxLayout;
    modos_ = new QButtonGroup(this);
    const std::pair<QString, ModoCobroCobranza> modos[] = {{QStringLiteral("Abono"), ModoCobroCobranza::abono},
                                                           {QStringLiteral("Ajuste"), ModoCobroCobranza::ajuste},
                                                           {QStringLiteral("Liquidar"), ModoCobroCobranza::liquidacion}};
    int i = 0;
    for (const auto& [texto, modo] : modos) {
        auto* b = new QPushButton(texto, this);
        b->setCheckable(true);
        b->setObjectName(QStringLiteral("modo") + texto);
        modos_->addButton(b, i++);
        filaModos->addWidget(b);
        const ModoCobroCobranza m = modo;
        connect(b, &QPushButton::clicked, this, [this, m] { c_.cambiarModoCobro(m); });
    }
    v->addLayout(filaModos);
    auto* fila = new QHBoxLayout;
    monto_ = new QLineEdit(this);
    monto_->setObjectName(QStringLiteral("montoAbonoCtrl"));
    monto_->setPlaceholderText(QStringLiteral("Cantidad"));
    monto_->setText(c_.montoAbonoCtrl.texto());
    connect(monto_, &QLineEdit::textEdited, &c_.montoAbonoCtrl, &TextoEditable::ponerTexto);
    connect(&c_.montoAbonoCtrl, &TextoEditable::textoCambiado, monto_, [this](const QString& t) {
        if (monto_->text() != t) monto_->setText(t);
    });
    metodo_ = new QComboBox(this);
    metodo_->setObjectName(QStringLiteral("metodoPago"));
    metodo_->setToolTip(QStringLiteral(u"Método de pago"));
    connect(metodo_, &QComboBox::activated, this, [this](int idx) {
        const QString codigo = metodo_->itemData(idx).toString();
        if (!codigo.isEmpty()) c_.metodoPago = codigo;
    });
    accion_ = new QPushButton(QStringLiteral("Abonar"), this);
    accion_->setObjectName(QStringLiteral("registrarMovimiento"));
    connect(accion_, &QPushButton::clicked, this,
            [this] { lanzar(c_.registrarMovimiento(), kOrigenPantallaCobranza); });
    fila->addWidget(monto_);
    fila->addWidget(metodo_, 1);
    fila->addWidget(accion_);
    v->addLayout(fila);
    auto redibujar = [this] { redibujar_(); };
    observadores_.push_back(c_.modoCobro.addNotifier(redibujar));
    observadores_.push_back(c_.metodoPago.addNotifier(redibujar));
    observadores_.push_back(c_.cargando.addNotifier(redibujar));
    observadores_.push_back(c_.notaSeleccionada.addNotifier(redibujar));
    observadores_.push_back(c_.grupoCxcSeleccionado.addNotifier(redibujar));
    observadores_.push_back(c_.terminalMpHabilitada.addNotifier(redibujar));
    observadores_.push_back(c_.sentidoAjuste.addNotifier(redibujar));
    rehacerMetodos_();
    redibujar_();
}

void CobranzaBarraAbonar::rehacerMetodos_() {
    conTerminal_ = c_.modoCobro.value() == ModoCobroCobranza::abono && !c_.cobrandoSubgrupoCxc() &&
                   c_.terminalMpHabilitada.value();
    metodo_->clear();
    for (const auto& m : kMetodosBarraCobranza) {
        const QString codigo = QString::fromUtf16(m.codigo);
        if (codigo == QStringLiteral("TERMINAL_MP") && !conTerminal_) continue;
        metodo_->addItem(QString::fromUtf16(m.etiqueta), codigo);
    }
}

void CobranzaBarraAbonar::redibujar_() {
    const bool terminal = c_.modoCobro.value() == ModoCobroCobranza::abono && !c_.cobrandoSubgrupoCxc() &&
                          c_.terminalMpHabilitada.value();
    if (terminal != conTerminal_) rehacerMetodos_();
    QString mostrado = c_.metodoPago.value();
    // Sin la terminal en la lista se muestra "Tarjeta"; el método guardado no cambia.
    if (!conTerminal_ && mostrado == QStringLiteral("TERMINAL_MP")) mostrado = QStringLiteral("TARJETA");
    metodo_->setCurrentIndex(metodo_->findData(mostrado));
    encabezado_->setText((c_.cobrandoSubgrupoCxc() ? QStringLiteral("Subgrupo ") : QStringLiteral("Nota ")) +
                         c_.etiquetaNotaSeleccionada() + QStringLiteral("  ") +
                         formatoMoneda(c_.deudaNotaSeleccionada()));
    const bool habilitado = c_.formularioCobroHabilitado();
    pista_->setVisible(!habilitado);
    monto_->setEnabled(habilitado);
    metodo_->setEnabled(habilitado);
    accion_->setEnabled(habilitado && !c_.cargando.value());
    const ModoCobroCobranza modo = c_.modoCobro.value();
    const int indiceModo = modo == ModoCobroCobranza::abono ? 0 : modo == ModoCobroCobranza::ajuste ? 1 : 2;
    if (auto* b = modos_->button(indiceModo))
        b->setChecked(true);
    switch (c_.modoCobro.value()) {
    case ModoCobroCobranza::abono:
        accion_->setText(QStringLiteral("Abonar"));
        break;
    case ModoCobroCobranza::liquidacion:
        accion_->setText(QStringLiteral("Liquidar"));
        break;
    case ModoCobroCobranza::ajuste:
        if (c_.sentidoAjuste.value() == QStringLiteral("INCREMENTO")) accion_->setText(QStringLiteral("Subir"));
        else if (!c_.hayNotaOSubgrupoSeleccionado()) accion_->setText(QStringLiteral("Desc."));
        else accion_->setText(QStringLiteral("Bajar"));
        break;
    }
}

CobranzaAbonarPantalla::CobranzaAbonarPantalla(QWidget* parent)
    : QWidget(parent)
    , c_(buscar<CobranzaController>()) {
    setObjectName(QStringLiteral("cobranzaAbonarPantalla"));
    auto* v = new QVBoxLayout(this);
    auto* titulo = new QLabel(QStringLiteral("Abonos a Notas de Clientes"), this);
    v->addWidget(titulo);
    buscador_ = new QLineEdit(this);
    buscador_->setObjectName(QStringLiteral("clienteCtrl"));
    buscador_->setPlaceholderText(QStringLiteral("Cliente o folio"));
    buscador_->setText(c_.clienteCtrl.texto());
    connect(buscador_, &QLineEdit::textEdited, this, [this](const QString& t) {
        c_.clienteCtrl.ponerTexto(t);
        c_.onClienteTextoChanged(t);
    });
    connect(&c_.clienteCtrl, &TextoEditable::textoCambiado, buscador_, [this](const QString& t) {
        if (buscador_->text() != t) buscador_->setText(t);
    });
    connect(buscador_, &QLineEdit::returnPressed, this,
            [this] { lanzar(c_.buscarClienteOFolio(), kOrigenPantallaCobranza); });
    v->addWidget(buscador_);
    v->addWidget(new CobranzaBarraAbonar(c_, this));
    listaNotas_ = new QListView(this);
    listaNotas_->setObjectName(QStringLiteral("notasActivas"));
    listaNotas_->setModel(new CobranzaNotasModelo(c_, listaNotas_));
    connect(listaNotas_, &QListView::clicked, this, [this](const QModelIndex& i) {
        const auto lista = c_.notas.value();
        if (i.row() < lista.size()) lanzar(c_.seleccionarNota(lista.at(i.row())), kOrigenPantallaCobranza);
    });
    v->addWidget(listaNotas_, 1);
}

} // namespace nuvra
