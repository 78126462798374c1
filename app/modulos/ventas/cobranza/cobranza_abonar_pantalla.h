#pragma once

#include <QAbstractListModel>
#include <QPropertyNotifier>
#include <QWidget>
#include <vector>

class QButtonGroup;
class QComboBox;
class QLabel;
class QLineEdit;
class QListView;
class QPushButton;

namespace nuvra {

class CobranzaController;

// Las notas con saldo del cliente elegido, sobre la lista del controlador.
class CobranzaNotasModelo : public QAbstractListModel {
    Q_OBJECT
public:
    explicit CobranzaNotasModelo(CobranzaController& c, QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    CobranzaController& c_;
    QPropertyNotifier observador_;
};

// La barra de abonos: modo, monto, método y el botón que registra el movimiento.
class CobranzaBarraAbonar : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaBarraAbonar(CobranzaController& c, QWidget* parent = nullptr);

private:
    void redibujar_();
    void rehacerMetodos_();

    CobranzaController& c_;
    QLabel* encabezado_ = nullptr;
    QLabel* pista_ = nullptr;
    QButtonGroup* modos_ = nullptr;
    QLineEdit* monto_ = nullptr;
    QComboBox* metodo_ = nullptr;
    QPushButton* accion_ = nullptr;
    bool conTerminal_ = false;
    std::vector<QPropertyNotifier> observadores_;
};

// La caja de cobranza: el buscador "Cliente o folio", la barra de abonos y las notas.
class CobranzaAbonarPantalla : public QWidget {
    Q_OBJECT
public:
    explicit CobranzaAbonarPantalla(QWidget* parent = nullptr);

private:
    CobranzaController& c_;
    QLineEdit* buscador_ = nullptr;
    QListView* listaNotas_ = nullptr;
};

} // namespace nuvra
