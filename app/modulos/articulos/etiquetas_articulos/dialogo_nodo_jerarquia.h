#pragma once

#include "core/ui/dialogo_tarjeta.h"

#include <QList>
#include <QString>
#include <any>
#include <functional>
#include <optional>

class QCheckBox;
class QComboBox;
class QLineEdit;

namespace nuvra {

// Una entrada de un combo del editor: el registro que elige (ninguno: la entrada "todos" o
// "globales") y su texto.
struct OpcionComboJerarquia {
    std::optional<qint64> id;
    QString texto;
};

// La tarjeta de los diálogos con que el editor de etiquetas crea y renombra sus nodos: un
// título, campos uno debajo de otro y "Cancelar" con el botón de guardar. Solo el botón de
// guardar da valor; lo que se escribió se valida después de cerrar.
class DialogoNodoJerarquia : public DialogoTarjeta {
    Q_OBJECT
public:
    DialogoNodoJerarquia(QWidget* ventana, const QString& titulo);

    QLineEdit* agregarCampoTexto(const QString& nombreObjeto, const QString& etiqueta, const QString& pista,
                                 const QString& texto, bool enfocar = false, const QString& nota = {});
    QComboBox* agregarCombo(const QString& nombreObjeto, const QString& etiqueta, const QString& nota = {});
    QCheckBox* agregarInterruptor(const QString& nombreObjeto, const QString& etiqueta, const QString& texto,
                                  bool valor);
    // El botón de guardar cierra con lo que dé `valor`, leído en ese momento.
    void agregarBotones(const QString& textoConfirmar, std::function<std::any()> valor);

    // Cambia las entradas sin avisar del cambio; queda elegida la del id (ninguna si no está).
    static void llenarCombo(QComboBox* combo, const QList<OpcionComboJerarquia>& opciones,
                            std::optional<qint64> elegido);
    static std::optional<qint64> idElegido(const QComboBox* combo);
    // Muestra u oculta el combo junto con su etiqueta y su nota.
    static void mostrarCombo(QComboBox* combo, bool visible);
};

} // namespace nuvra
