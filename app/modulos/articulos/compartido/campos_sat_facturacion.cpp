/*
 * Draws the three SAT keys of an article, two search fields and a combo of fixed options, and
 * passes changes straight to the functions received. One table feeds both the combo and
 * textoObjetoImp, so the list and the text looked up by code agree. The same three fields are laid
 * out in a row or a column, decided at construction and again when the window width changes.
 */
#include "modulos/articulos/compartido/campos_sat_facturacion.h"

#include "core/ui/ancho_ventana.h"
#include "core/ui/app_breakpoints.h"
#include "core/ui/cmb_busqueda_clave_sat.h"
#include "modulos/articulos/compartido/nodo_combo_jerarquia.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>

namespace nuvra {

namespace {

struct OpcionObjetoImp {
    const char* codigo;
    const char16_t* texto;
};

// The order here is the order of the combo. Texts are UTF-16 for their accents; codes are plain
// Latin-1 and are what the callback receives.
constexpr OpcionObjetoImp kOpcionesObjetoImp[] = {
    {"01", u"01 No objeto de impuesto"},
    {"02", u"02 Sí objeto de impuesto"},
    {"03", u"03 Sí objeto, no obligado"},
    {"04", u"04 Sí objeto no causa impuesto"},
};

} // namespace

// Compares the whole code: "02" gives "02 Sí objeto de impuesto", while "2" or an empty code gives
// an empty text.
QString textoObjetoImp(const QString& codigo) {
    for (const auto& o : kOpcionesObjetoImp)
        if (codigo == QLatin1String(o.codigo)) return QString::fromUtf16(o.texto);
    return {};
}

CamposSatFacturacion::CamposSatFacturacion(Valores v, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("camposSatFacturacion"));
    claveProdServ_ = new CmbBusquedaClaveSat(TipoBusquedaClaveSat::prodServ, v.claveProdServ,
                                             v.etiquetaClaveProdServ, v.pistaClaveProdServ,
                                             v.alCambiarClaveProdServ, this);
    claveProdServ_->setObjectName(QStringLiteral("campoClaveProdServ"));
    claveUnidad_ = new CmbBusquedaClaveSat(TipoBusquedaClaveSat::unidad, v.claveUnidad,
                                           QStringLiteral("ClaveUnidad"), QStringLiteral("Ej. H87 - Pieza"),
                                           v.alCambiarClaveUnidad, this);
    claveUnidad_->setObjectName(QStringLiteral("campoClaveUnidad"));

    campoObjeto_ = new QWidget(this);
    auto* columna = new QVBoxLayout(campoObjeto_);
    columna->setContentsMargins(0, 0, 0, 0);
    columna->setSpacing(4);
    auto* titulo = new QLabel(QStringLiteral("ObjetoImp"), campoObjeto_);
    titulo->setProperty("estiloTexto", QStringLiteral("etiquetaGrande"));
    columna->addWidget(titulo);
    auto* combo = new ComboJerarquia(campoObjeto_);
    combo->setObjectName(QStringLiteral("comboObjetoImp"));
    combo->setProperty("campoSat", true);
    // Los textos largos no ensanchan la fila en ventanas angostas.
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(6);
    for (const auto& o : kOpcionesObjetoImp)
        combo->addItem(QString::fromUtf16(o.texto), QString::fromLatin1(o.codigo));
    // Vacío o desconocido: ninguno elegido, y el valor de quien llama se queda como está.
    combo->setCurrentIndex(combo->findData(v.objetoImp));
    // activated comes from a choice by the user, so the setCurrentIndex above reports nothing. The
    // function may be empty, hence the test.
    connect(combo, &QComboBox::activated, this, [combo, f = v.alCambiarObjetoImp](int i) {
        const QString codigo = combo->itemData(i).toString();
        if (f && !codigo.isEmpty()) f(codigo);
    });
    objetoImp_ = combo;
    columna->addWidget(combo);
    columna->addStretch(1);

    caja_ = new QBoxLayout(QBoxLayout::LeftToRight, this);
    caja_->setContentsMargins(0, 0, 0, 0);
    caja_->setSpacing(12);
    caja_->addWidget(claveProdServ_, 2, Qt::AlignTop);
    caja_->addWidget(claveUnidad_, 2, Qt::AlignTop);
    caja_->addWidget(campoObjeto_, 3, Qt::AlignTop);
    // Needs the three fields already in caja_, because acomodar_ sets stretch and alignment by
    // position.
    acomodar_(anchoVentana(this));
    alCambiarAnchoVentana(this, [this](int ancho) { acomodar_(ancho); });
}

CmbBusquedaClaveSat* CamposSatFacturacion::claveProdServ() const {
    return claveProdServ_;
}
CmbBusquedaClaveSat* CamposSatFacturacion::claveUnidad() const {
    return claveUnidad_;
}
QComboBox* CamposSatFacturacion::objetoImp() const {
    return objetoImp_;
}

bool CamposSatFacturacion::enFila() const {
    return caja_->direction() == QBoxLayout::LeftToRight;
}

// Turns the one layout around instead of making the fields again, so what the user typed is kept.
void CamposSatFacturacion::acomodar_(int ancho) {
    const bool fila = AppBreakpoints::esAncho(ancho);
    caja_->setDirection(fila ? QBoxLayout::LeftToRight : QBoxLayout::TopToBottom);
    const int factores[] = {2, 2, 3};
    for (int i = 0; i < 3; ++i) {
        // In a row of 724 the two gaps of 12 leave 700, shared as 200, 200 and 300 if the minimum
        // sizes allow it. In a column the factors go to 0, and having no alignment lets each field
        // fill its cell.
        caja_->setStretch(i, fila ? factores[i] : 0);
        if (auto* item = caja_->itemAt(i)) item->setAlignment(fila ? Qt::AlignTop : Qt::Alignment());
    }
}

} // namespace nuvra
