#pragma once

#include "core/theme/esquema_colores.h"

#include <QAbstractButton>
#include <QColor>
#include <QList>
#include <QPushButton>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>

class QLabel;
class QLayout;
class QLineEdit;

namespace nuvra {

class AppTextfieldRedondeado;
class FilaAjustable;

// Cómo se ve un chip de elección de las fichas según esté elegido; lo usan también los
// chips del formulario de hoja nueva.
struct EstiloChipEleccionFicha {
    QColor colorFondo;
    QColor colorEtiqueta;
    int pesoEtiqueta = 500;
    QColor colorBorde;
    qreal anchoBorde = 1.0;
    QColor colorMarca;

    static EstiloChipEleccionFicha de(const EsquemaColores& esquema, bool seleccionado);
};

// Un chip que se pinta con ese estilo. No cambia solo al tocarlo: quien lo usa decide
// qué queda elegido y se lo dice con ponerSeleccionado.
class ChipEleccionFicha : public QAbstractButton {
    Q_OBJECT
public:
    ChipEleccionFicha(const QString& texto, bool conMarca, QWidget* parent = nullptr);

    bool seleccionado() const { return seleccionado_; }
    void ponerSeleccionado(bool si);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* evento) override;

private:
    bool conMarca_;
    bool seleccionado_ = false;
};

// Las reglas de los renglones de chips, sin widgets.
namespace reglas_ficha {
// Un código con "_" se muestra con espacios (uno en blanco, tal cual).
QString etiquetaCodigo(const QString& codigo);
// El valor tras tocar un chip de elección única: vacío si era el elegido, si no su código.
QString tocarUnico(const QString& valor, const QString& codigo);
// Los códigos elegidos de un valor de varias opciones: en mayúsculas, partidos en "," "|" y
// ";", recortados, sin vacíos ni "OTRO".
QStringList seleccionMulti(const QString& valor);
// El valor tras tocar un chip de varias opciones: primero las ofrecidas en su orden, luego
// las que no se ofrecen en el orden en que estaban.
QString tocarMulti(const QString& valor, const QStringList& opciones, const QString& valorOtro,
                   const QString& codigo);
// Los ocho accesorios fijos, en su orden.
const QStringList& accesoriosFicha();
QStringList seleccionAccesorios(const QString& valor);
QString tocarAccesorio(const QString& valor, const QString& nombre);
} // namespace reglas_ficha

// La base de los renglones de chips: la etiqueta pequeña y los chips, que pasan de renglón
// cuando no caben. Los renglones no guardan la respuesta: se dibujan de `valor` y avisan
// cada cambio por `onChanged`; el formulario guarda el texto nuevo y los vuelve a dibujar.
class FilaChipsFicha : public QWidget {
    Q_OBJECT
public:
    QString valor() const { return valor_; }
    void ponerValor(const QString& valor);
    void ponerAlCambiar(std::function<void(const QString&)> f) { onChanged_ = std::move(f); }
    QList<ChipEleccionFicha*> chips() const { return chips_; }
    // El chip con ese código o nombre, o nada.
    ChipEleccionFicha* chip(const QString& codigo) const;

protected:
    FilaChipsFicha(const QString& etiqueta, const QString& valor, const QString& nombre, QWidget* parent);
    void armarChips(const QStringList& codigos, const QStringList& etiquetas, bool conMarca);
    virtual bool elegido(const QString& codigo) const = 0;
    virtual void tocado(const QString& codigo) = 0;

    QString valor_;
    std::function<void(const QString&)> onChanged_;

private:
    void repintar_();

    FilaAjustable* fila_ = nullptr;
    QList<ChipEleccionFicha*> chips_;
    QStringList codigos_;
};

// "S", "N" y "N/A" ("NP"); tocar la elegida la quita.
class ChipTriEstado : public FilaChipsFicha {
    Q_OBJECT
public:
    ChipTriEstado(const QString& etiqueta, const QString& valor,
                  std::function<void(const QString&)> onChanged, const QString& nombre,
                  QWidget* parent = nullptr);

protected:
    bool elegido(const QString& codigo) const override;
    void tocado(const QString& codigo) override;
};

class ChipOpcionesFicha : public FilaChipsFicha {
    Q_OBJECT
public:
    ChipOpcionesFicha(const QString& etiqueta, const QStringList& opciones, const QString& valor,
                      std::function<void(const QString&)> onChanged, const QString& nombre,
                      QWidget* parent = nullptr);

protected:
    bool elegido(const QString& codigo) const override;
    void tocado(const QString& codigo) override;
};

// Varias opciones unidas con ","; el chip de `valorOtro` nunca queda elegido y solo corre
// `onOtro`.
class ChipMultiOpcionesFicha : public FilaChipsFicha {
    Q_OBJECT
public:
    ChipMultiOpcionesFicha(const QString& etiqueta, const QStringList& opciones, const QString& valor,
                           std::function<void(const QString&)> onChanged, const QString& valorOtro,
                           std::function<void()> onOtro, const QString& nombre, QWidget* parent = nullptr);

    // Las opciones cambian cuando se agrega un rubro propio.
    void ponerOpciones(const QStringList& opciones, const QString& valor);
    QStringList opciones() const { return opciones_; }

protected:
    bool elegido(const QString& codigo) const override;
    void tocado(const QString& codigo) override;

private:
    QStringList opciones_;
    QString valorOtro_;
    std::function<void()> onOtro_;
};

// "Accesorios entregados": los ocho nombres, unidos con ", "; los que no son de los ocho se
// quedan en el valor.
class ChipMultiAccesorios : public FilaChipsFicha {
    Q_OBJECT
public:
    ChipMultiAccesorios(const QString& valor, std::function<void(const QString&)> onChanged,
                        const QString& nombre, QWidget* parent = nullptr);

protected:
    bool elegido(const QString& codigo) const override;
    void tocado(const QString& codigo) override;
};

// La dirección del sitio que se sugiere de la sucursal de la hoja.
QString direccionSugeridaDesdeSucursal(const QString& direccionSucursal, const QString& nombreSucursal);
// La guardada recortada; vacía, la sugerida recortada.
QString textoInicialDireccionSitio(const QString& guardada, const QString& sugerida);
// La calle de ejemplo de la pista de dirección (ajuste de la instalación, crm/calle_ejemplo).
QString calleEjemploDireccionFicha();
// La pista bajo el campo de dirección del sitio, con o sin sugerencia.
QString pistaDireccionVisita(const QString& sugerida);

// Los campos de las fichas: el de una línea con su etiqueta, el largo que crece con su
// texto, y el de la dirección del sitio con su botón de la sucursal.
AppTextfieldRedondeado* campoFicha(const QString& etiqueta, const QString& texto, const QString& nombre,
                                   QWidget* parent = nullptr);
AppTextfieldRedondeado* campoLargoFicha(const QString& etiqueta, const QString& texto, const QString& nombre,
                                        int minLineas = 2, QWidget* parent = nullptr);
// El campo de dirección va en una fila con el botón de la sucursal (solo con sugerencia).
struct CampoDireccionVisita {
    QWidget* fila = nullptr;
    AppTextfieldRedondeado* campo = nullptr;
};
CampoDireccionVisita campoDireccionVisita(const QString& etiqueta, const QString& texto,
                                          const QString& sugerida, const QString& nombre,
                                          QWidget* parent = nullptr);
// Un título de bloque dentro de una ficha ("Estado al recibir").
QLabel* tituloBloqueFicha(const QString& texto, QWidget* parent = nullptr);

// El botón de guardar de las fichas: el icono y su texto; mientras se guarda, deshabilitado
// con "Guardando…".
class BotonGuardarFicha : public QPushButton {
    Q_OBJECT
public:
    BotonGuardarFicha(const QString& texto, const QString& nombre, QWidget* parent = nullptr);
    void ponerTexto(const QString& texto);
    void ponerGuardando(bool guardando);
    bool guardando() const { return guardando_; }

private:
    QString texto_;
    bool guardando_ = false;
};

} // namespace nuvra
